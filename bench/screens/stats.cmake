# stats benchmarks (link the App library).
add_executable(bench_stats_screen bench_stats_screen.cpp)
target_link_libraries(bench_stats_screen PRIVATE App Qt6::Widgets Qt6::Test benchmark::benchmark nlohmann_json::nlohmann_json)
target_include_directories(bench_stats_screen PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_stats_screen PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_stats_screen keyquill_assets)
