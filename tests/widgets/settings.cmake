# settings tests.
keyquill_test(tst_toast SOURCES tst_toast.cpp WIDGETS)
