// Planning and checking a 20,000-character text of mixed Chinese and English.
#include "models/grid_typography.h"

#include <benchmark/benchmark.h>

using namespace keyquill;

namespace {
// Times planGridText and checkGridWriting over one and the same text, which mixedText builds
// before each timed loop, so items per second means UTF-16 units of text per second.
QString mixedText() {
    const QString chunk =
        QStringLiteral("今天我们学习了 English 单词 apple。老师说：Very good! 我很开心——"
                       "下课后和Tom一起玩……\n𠀀字 I like it. 好的，明天见 see you.\n");
    QString text;
    while (text.size() < 20000)
        text += chunk;
    // Appending whole chunks overshoots the target, so the cut brings the length to exactly 20,000
    // units.
    text.truncate(20000);
    return text;
}

void BM_PlanGridText(benchmark::State& state) {
    const QString text = mixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(planGridText(text, 100, 104));
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_PlanGridText)->Unit(benchmark::kMicrosecond);

void BM_CheckGridWriting(benchmark::State& state) {
    const QString text = mixedText();
    std::size_t issues = 0;
    for (auto _ : state)
        issues = checkGridWriting(text).size();
    // The size from the last pass, not a sum over the iterations.
    state.counters["issues"] = double(issues);
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_CheckGridWriting)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
