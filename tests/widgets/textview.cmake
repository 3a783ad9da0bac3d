# textview tests.
keyquill_test(tst_typing_text_view SOURCES tst_typing_text_view.cpp WIDGETS)

# Screenshots of the typing text view for a person to look at.
add_executable(textview_screenshots textview_screenshots.cpp)
target_link_libraries(textview_screenshots PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(textview_screenshots PRIVATE ${KEYQUILL_TESTS_DIR})
target_compile_definitions(textview_screenshots PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME textview_screenshots COMMAND textview_screenshots ${CMAKE_BINARY_DIR}/screenshots/textview)
set_tests_properties(textview_screenshots PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;KEYQUILL_TEST_HARNESS=true" TIMEOUT 300)
