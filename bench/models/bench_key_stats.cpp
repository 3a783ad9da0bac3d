// Key statistics on the UI thread: collecting a run's keys, adding a finished run to the
// store's table (the copy the save shares and the sum), and making a drill from the table.
#include "data/weak_key_drill.h"
#include "models/key_weakness.h"
#include "support/key_stats_fill.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace keyquill;

namespace {

// What AppStore::addKeyStats does before it queues the save: a new table from the current one,
// with the run added.
void BM_AddRunToFullTable(benchmark::State& state) {
    auto current = std::make_shared<const KeyStats>(bench::fullTable());
    const KeyStats run = bench::busyRun();
    for (auto _ : state) {
        auto next = std::make_shared<KeyStats>(*current);
        next->addRun(run);
        current = std::move(next);
        benchmark::DoNotOptimize(current.get());
    }
}
BENCHMARK(BM_AddRunToFullTable)->Unit(benchmark::kMicrosecond);

// One key judged and collected, as the typing session does on every key press.
void BM_CollectKey(benchmark::State& state) {
    KeyStatsCollector c;
    std::int64_t t = 0;
    const QString keys = QStringLiteral("asdf jkl;");
    qsizetype i = 0;
    for (auto _ : state) {
        c.correctKey(QStringView(keys).mid(i, 1), t += 150'000);
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_CollectKey);

void BM_RankKeys(benchmark::State& state) {
    const KeyStats table = bench::fullTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(rankKeys(table));
}
BENCHMARK(BM_RankKeys)->Unit(benchmark::kMicrosecond);

CatalogPtr shipped() {
    static CatalogPtr catalog = [] {
        auto loaded = Catalog::loadFrom(QStringLiteral(KEYQUILL_SOURCE_DIR));
        if (!loaded.ok())
            qFatal("cannot load the shipped content");
        return loaded.value();
    }();
    return catalog;
}

void BM_MakeKeyDrill(benchmark::State& state) {
    const CatalogPtr catalog = shipped();
    const KeyStats table = bench::fullTable();
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(makeKeyDrill(*catalog, table, ++seed));
}
BENCHMARK(BM_MakeKeyDrill)->Unit(benchmark::kMillisecond);

void BM_MakeSyllableDrill(benchmark::State& state) {
    const CatalogPtr catalog = shipped();
    KeyStatsCollector c;
    std::int64_t t = 0;
    for (int round = 0; round < 20; ++round)
        for (const char* syl : {"shan", "yue", "feng", "ming", "de", "shi"}) {
            const QString s = QString::fromLatin1(syl);
            if (round % 3 == 0 && s != u"de")
                c.wrongLetter(s, 0, u"x");
            for (int p = 0; p < s.size(); ++p)
                c.correctLetter(s, p, t += 200'000);
        }
    const KeyStats table = c.stats();
    std::uint64_t seed = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSyllableDrill(*catalog, table, ++seed));
}
BENCHMARK(BM_MakeSyllableDrill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
