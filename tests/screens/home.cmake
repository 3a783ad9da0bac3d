# home tests.
