# home tests.
keyquill_test(tst_home_screen SOURCES tst_home_screen.cpp WIDGETS)
keyquill_test(tst_picker_screen SOURCES tst_picker_screen.cpp WIDGETS)

# Pictures of the home screen and the pickers for a person to look at; the test only checks
# that every one was written.
add_executable(home_screenshots home_screenshots.cpp)
target_link_libraries(home_screenshots PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(home_screenshots PRIVATE ${KEYQUILL_TESTS_DIR})
target_compile_definitions(home_screenshots PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME home_screenshots COMMAND home_screenshots ${CMAKE_BINARY_DIR}/screenshots/home)
set_tests_properties(home_screenshots PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;KEYQUILL_TEST_HARNESS=true" TIMEOUT 300)
