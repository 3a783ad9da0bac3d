# settings benchmarks (link the App library).
