# library tests.
