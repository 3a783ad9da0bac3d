# settings tests.
keyquill_test(tst_settings_screen SOURCES tst_settings_screen.cpp WIDGETS)
# The bad-file cases go through the host's own user-data channel.
target_link_libraries(tst_settings_screen PRIVATE keyquill_host)

# A person looks at these pictures; the test only checks that every one was written.
keyquill_screenshot_tool(settings_screenshots settings_screenshots.cpp settings)

# End to end: the real program in its own virtual display, driven by xdotool.
add_executable(keyquill_e2e_backup e2e_backup.cpp)
target_link_libraries(keyquill_e2e_backup PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(keyquill_e2e_backup PRIVATE ${KEYQUILL_TESTS_DIR})
target_compile_definitions(keyquill_e2e_backup PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(keyquill_e2e_backup KeyQuill)
add_test(NAME e2e_backup COMMAND keyquill_e2e_backup $<TARGET_FILE:KeyQuill>)
set_tests_properties(e2e_backup PROPERTIES
  ENVIRONMENT "LANG=C.UTF-8;KEYQUILL_TEST_HARNESS=true" TIMEOUT 90 RUN_SERIAL TRUE)
