# stats tests.
