# keyboard tests.
