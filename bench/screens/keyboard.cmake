# keyboard benchmarks (link the App library).
add_executable(bench_keyboard bench_keyboard.cpp)
target_link_libraries(bench_keyboard PRIVATE App Qt6::Widgets benchmark::benchmark)
add_dependencies(bench_keyboard keyquill_assets)
