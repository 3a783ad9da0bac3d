# textview tests.
keyquill_test(tst_typing_text_view SOURCES tst_typing_text_view.cpp WIDGETS)

# Screenshots of the typing text view for a person to look at.
keyquill_screenshot_tool(textview_screenshots textview_screenshots.cpp textview)
