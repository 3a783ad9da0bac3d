# practice benchmarks (link the App library).
add_executable(bench_practice ${CMAKE_CURRENT_LIST_DIR}/bench_practice.cpp)
target_link_libraries(bench_practice PRIVATE App Qt6::Widgets Qt6::Test)
target_include_directories(bench_practice PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_practice PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_practice keyquill_assets)
