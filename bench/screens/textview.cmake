# textview benchmarks (link the App library).
