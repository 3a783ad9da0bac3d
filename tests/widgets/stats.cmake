# stats tests.
keyquill_test(tst_charts SOURCES tst_charts.cpp WIDGETS)
