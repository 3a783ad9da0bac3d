# practice tests.
keyquill_test(tst_practice_screen SOURCES tst_practice_screen.cpp WIDGETS)
