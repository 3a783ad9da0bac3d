# home tests.
keyquill_test(tst_home_screen SOURCES tst_home_screen.cpp WIDGETS)
keyquill_test(tst_picker_screen SOURCES tst_picker_screen.cpp WIDGETS)

# Pictures of the home screen and the pickers for a person to look at; the test only checks
# that every one was written.
keyquill_screenshot_tool(home_screenshots home_screenshots.cpp home)
