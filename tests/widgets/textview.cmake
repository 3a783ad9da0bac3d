# textview tests.
