# library benchmarks (link the App library).
add_executable(bench_library ${CMAKE_CURRENT_LIST_DIR}/bench_library.cpp)
target_link_libraries(bench_library PRIVATE App Qt6::Widgets Qt6::Test benchmark::benchmark)
target_include_directories(bench_library PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_library PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_library keyquill_assets)
