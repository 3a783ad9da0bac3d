# keyboard tests.
keyquill_test(tst_virtual_keyboard SOURCES tst_virtual_keyboard.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
add_executable(keyboard_screenshots keyboard_screenshots.cpp)
target_link_libraries(keyboard_screenshots PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(keyboard_screenshots PRIVATE ${KEYQUILL_TESTS_DIR})
add_test(NAME keyboard_screenshots COMMAND keyboard_screenshots ${CMAKE_BINARY_DIR}/screenshots/keyboard)
set_tests_properties(keyboard_screenshots PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;KEYQUILL_TEST_HARNESS=true" TIMEOUT 300)
# The header's and the menu's icons are read from the copied assets.
add_dependencies(tst_virtual_keyboard keyquill_assets)
add_dependencies(keyboard_screenshots keyquill_assets)
