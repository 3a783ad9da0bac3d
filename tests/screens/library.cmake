# library tests.
keyquill_test(tst_chinese_library SOURCES tst_chinese_library.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
add_executable(library_screenshots ${CMAKE_CURRENT_LIST_DIR}/library_screenshots.cpp)
target_link_libraries(library_screenshots PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(library_screenshots PRIVATE ${KEYQUILL_TESTS_DIR})
target_compile_definitions(library_screenshots PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(library_screenshots keyquill_assets)
add_test(NAME library_screenshots COMMAND library_screenshots ${CMAKE_BINARY_DIR}/screenshots/library)
set_tests_properties(library_screenshots PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;KEYQUILL_TEST_HARNESS=true" TIMEOUT 300)
