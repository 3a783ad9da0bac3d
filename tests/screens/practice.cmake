# practice tests.
keyquill_test(tst_practice_screen SOURCES tst_practice_screen.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
add_executable(practice_screenshots practice_screenshots.cpp)
target_link_libraries(practice_screenshots PRIVATE App Qt6::Test Qt6::Widgets)
target_include_directories(practice_screenshots PRIVATE ${KEYQUILL_TESTS_DIR})
target_compile_definitions(practice_screenshots PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME practice_screenshots COMMAND practice_screenshots ${CMAKE_BINARY_DIR}/screenshots/practice)
set_tests_properties(practice_screenshots PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8" TIMEOUT 300)
