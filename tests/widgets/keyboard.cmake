# keyboard tests.
keyquill_test(tst_virtual_keyboard SOURCES tst_virtual_keyboard.cpp WIDGETS)

# A person looks at these pictures; the test only checks that every one was written.
keyquill_screenshot_tool(keyboard_screenshots keyboard_screenshots.cpp keyboard)
# The header's and the menu's icons are read from the copied assets.
add_dependencies(tst_virtual_keyboard keyquill_assets)
