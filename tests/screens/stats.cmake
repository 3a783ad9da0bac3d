# stats tests.
keyquill_test(tst_stats_screen SOURCES tst_stats_screen.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
keyquill_screenshot_tool(stats_screenshots stats_screenshots.cpp stats)
