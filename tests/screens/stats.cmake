# stats tests.
keyquill_test(tst_stats_screen SOURCES tst_stats_screen.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
add_executable(stats_screenshots stats_screenshots.cpp)
target_link_libraries(stats_screenshots PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(stats_screenshots PRIVATE ${KEYQUILL_TESTS_DIR})
target_compile_definitions(stats_screenshots PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(stats_screenshots keyquill_assets)
add_test(NAME stats_screenshots COMMAND stats_screenshots ${CMAKE_BINARY_DIR}/screenshots/stats)
set_tests_properties(stats_screenshots PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;KEYQUILL_TEST_HARNESS=true" TIMEOUT 300)
