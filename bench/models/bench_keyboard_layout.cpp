// Building a keyboard layout, as the on-screen keyboard does on every repaint, and the hint.
#include "models/keyboard_layout.h"

#include <benchmark/benchmark.h>

using namespace keyquill;

namespace {
// Times building each of two keyboard layouts from scratch, then looking up the hint for one
// character per iteration.
void BM_KeyboardLayoutFull104(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(keyboardLayoutFor(KeyboardVariant::full104));
}
BENCHMARK(BM_KeyboardLayoutFull104);

void BM_KeyboardLayoutCompact68(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(keyboardLayoutFor(KeyboardVariant::compact68));
}
BENCHMARK(BM_KeyboardLayoutCompact68);

void BM_Hint(benchmark::State& state) {
    const QString chars = QStringLiteral("a?\"Z好 ");
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KeyboardLayout::hint(QStringView(chars).mid(i, 1)));
        // Wraps from 5 to 0 over the six characters, so the reported time averages letters,
        // shifted signs, a Chinese character and the space.
        i = (i + 1) % chars.size();
    }
}
BENCHMARK(BM_Hint);
} // namespace

BENCHMARK_MAIN();
