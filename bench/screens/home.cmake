# home benchmarks (link the App library).
keyquill_widget_bench(bench_home bench_home.cpp)
