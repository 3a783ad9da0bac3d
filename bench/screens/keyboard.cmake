# keyboard benchmarks (link the App library).
