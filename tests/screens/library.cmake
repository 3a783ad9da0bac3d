# library tests.
keyquill_test(tst_chinese_library SOURCES tst_chinese_library.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
keyquill_screenshot_tool(library_screenshots ${CMAKE_CURRENT_LIST_DIR}/library_screenshots.cpp library)
