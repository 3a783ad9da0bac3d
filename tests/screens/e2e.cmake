# End-to-end tests: the real program in a virtual display, driven with real input events.
keyquill_test(tst_e2e_practice SOURCES tst_e2e_practice.cpp WIDGETS)
add_dependencies(tst_e2e_practice KeyQuill keyquill_assets)
set_tests_properties(tst_e2e_practice PROPERTIES RUN_SERIAL TRUE)
