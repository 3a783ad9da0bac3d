// TypingSession::input on a 2,000-unit lesson, for both judging rules.
#include "engine/typing_session.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations so the benchmark can show that judging a key allocates nothing.
static std::atomic<long> allocations{0};
// Replaces the global operator new for the whole program; the default new[] calls it too. Relaxed
// order is enough because only the total matters.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so an empty request asks for
    // 1 byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Replaced together with new, because memory from malloc must go back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace keyquill;

namespace {
LessonData makeLesson(PracticeMode mode, int count) {
    std::vector<PracticeUnit> units;
    for (int i = 0; i < count; ++i) {
        if (mode == PracticeMode::chinese)
            units.push_back(
                {QStringLiteral("好"), QStringLiteral("hao"), QStringLiteral("hǎo"), false});
        else
            units.push_back({QString(QChar(u'a' + i % 26)), QString(QChar(u'a' + i % 26)),
                             std::nullopt, false});
        // A break follows i = 19, 39 and so on: 100 breaks for 2,000 typed units. They have no
        // req, so runLesson makes no key from them.
        if (i % 20 == 19)
            units.push_back({QStringLiteral("\n"), std::nullopt, std::nullopt, true});
    }
    return LessonData("bench", mode, "bench", "", 1, "", std::move(units));
}

void runLesson(benchmark::State& state, PracticeMode mode) {
    const LessonData lesson = makeLesson(mode, 2000);
    // Built before the counter is first read, so these strings are not counted. "hao" gives three
    // keys, so the Chinese lesson has 6,000 and the other 2,000.
    std::vector<QString> keys;
    for (const auto& unit : lesson.units())
        if (unit.req)
            for (QChar ch : *unit.req)
                keys.emplace_back(ch);
    ManualClock clock;
    TypingSession session(lesson, clock);
    int received = 0;
    QObject::connect(&session, &TypingSession::changed, &session, [&] { ++received; });
    size_t next = 0;
    long restartAllocations = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        if (next == keys.size()) {
            state.PauseTiming();
            // Pausing stops the clock but not the allocation counter, so what restart() allocates
            // is measured separately and subtracted below.
            const long a = allocations.load();
            session.restart();
            restartAllocations += allocations.load() - a;
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(session.input(keys[next++]));
    }
    const long perRun = allocations.load() - before - restartAllocations;
    benchmark::DoNotOptimize(received);
    // One item is one key, so the reported rate is keys per second.
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_key"] = double(perRun) / double(state.iterations());
}
} // namespace

static void BM_InputExactRule(benchmark::State& state) {
    runLesson(state, PracticeMode::words);
}
static void BM_InputPinyinRule(benchmark::State& state) {
    runLesson(state, PracticeMode::chinese);
}
BENCHMARK(BM_InputExactRule);
BENCHMARK(BM_InputPinyinRule);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
