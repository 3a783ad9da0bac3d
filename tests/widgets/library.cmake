# library tests.
keyquill_test(tst_article_editor SOURCES tst_article_editor.cpp WIDGETS)
