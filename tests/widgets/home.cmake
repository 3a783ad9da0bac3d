# home tests.
keyquill_test(tst_home_cards SOURCES tst_home_cards.cpp WIDGETS)
