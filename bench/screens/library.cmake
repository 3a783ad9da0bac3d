# library benchmarks (link the App library).
