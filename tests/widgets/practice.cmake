# practice tests.
