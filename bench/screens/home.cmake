# home benchmarks (link the App library).
