# settings tests.
keyquill_test(tst_settings_screen SOURCES tst_settings_screen.cpp WIDGETS)
# The bad-file cases go through the host's own user-data channel.
target_link_libraries(tst_settings_screen PRIVATE keyquill_host)
