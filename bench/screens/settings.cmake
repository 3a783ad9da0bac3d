# settings benchmarks (link the App library).
keyquill_widget_bench(bench_settings bench_settings.cpp)
