# stats tests.
keyquill_test(tst_stats_screen SOURCES tst_stats_screen.cpp WIDGETS)
