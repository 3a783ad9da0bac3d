# practice benchmarks (link the App library).
