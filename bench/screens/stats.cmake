# stats benchmarks (link the App library).
