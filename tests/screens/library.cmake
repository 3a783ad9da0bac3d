# library tests.
keyquill_test(tst_chinese_library SOURCES tst_chinese_library.cpp WIDGETS)
