# stats benchmarks (link the App library).
keyquill_widget_bench(bench_stats_screen bench_stats_screen.cpp)
target_link_libraries(bench_stats_screen PRIVATE nlohmann_json::nlohmann_json)
