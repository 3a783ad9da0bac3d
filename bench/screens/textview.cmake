# textview benchmarks (link the App library).
keyquill_widget_bench(bench_typing_text_view bench_typing_text_view.cpp)
