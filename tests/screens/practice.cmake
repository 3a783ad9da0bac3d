# practice tests.
keyquill_test(tst_practice_screen SOURCES tst_practice_screen.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
keyquill_screenshot_tool(practice_screenshots practice_screenshots.cpp practice)
