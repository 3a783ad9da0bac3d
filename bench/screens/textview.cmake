# textview benchmarks (link the App library).
add_executable(bench_typing_text_view ${CMAKE_CURRENT_LIST_DIR}/bench_typing_text_view.cpp)
target_link_libraries(bench_typing_text_view PRIVATE App Qt6::Widgets Qt6::Test benchmark::benchmark)
target_include_directories(bench_typing_text_view PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_typing_text_view PRIVATE KEYQUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
