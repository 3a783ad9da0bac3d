# settings tests.
