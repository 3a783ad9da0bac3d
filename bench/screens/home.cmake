# home benchmarks (link the App library).
add_executable(bench_home bench_home.cpp)
target_link_libraries(bench_home PRIVATE App Qt6::Widgets Qt6::Test benchmark::benchmark)
target_include_directories(bench_home PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_home PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_home keyquill_assets)
