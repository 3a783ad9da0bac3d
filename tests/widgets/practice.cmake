# practice tests.
keyquill_test(tst_keyboard_focus SOURCES tst_keyboard_focus.cpp WIDGETS)
keyquill_test(tst_display_settings SOURCES tst_display_settings.cpp WIDGETS)
