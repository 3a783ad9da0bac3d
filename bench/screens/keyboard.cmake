# keyboard benchmarks (link the App library).
keyquill_widget_bench(bench_keyboard bench_keyboard.cpp)
