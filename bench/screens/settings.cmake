# settings benchmarks (link the App library).
add_executable(bench_settings ${CMAKE_CURRENT_LIST_DIR}/bench_settings.cpp)
target_link_libraries(bench_settings PRIVATE App Qt6::Widgets Qt6::Test benchmark::benchmark)
target_include_directories(bench_settings PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_settings PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_settings keyquill_assets)
