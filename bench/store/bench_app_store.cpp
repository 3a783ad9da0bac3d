// The store of a heavy user: 50,000 practice records (about 27 a day for five years, ending
// today), 200 articles and 500 writing entries. Measures load, the UI-thread cost of
// addRecord (the snapshot; encoding and I/O run on the writer thread) and each statistic.
#include "store/app_store.h"
#include "store/collection_file.h"
#include "store/write_queue.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace keyquill;

namespace {

// The load and decode benchmarks demand exactly this many records from the shared folder.
// Benchmarks run in the order they are registered, so those two must stay ahead of the ones that
// add records to it.
constexpr int recordCount = 50'000;
// 86.4 billion does not fit in 32 bits; as a qint64 it also makes products such as `i *
// microsPerDay` 64-bit.
constexpr qint64 microsPerDay = 86'400'000'000;

// Works for any item type with a toJson(). The ordered array keeps each item's keys in the order
// they were added, and dump(2) indents, so a reader also has to get through that whitespace.
template <class T> QByteArray encode(const std::vector<T>& items) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const T& item : items)
        array.push_back(item.toJson());
    return QByteArray::fromStdString(array.dump(2));
}

// Builds record i from its index alone, so a run differs from the next only by `now`.
PracticeRecord makeRecord(int i, qint64 now) {
    PracticeRecord r;
    const qint64 days = 5 * 365;
    // The integer division puts 27 or 28 records on each day: i = 27 gives 49,275 / 50,000 = 0
    // days back, i = 28 gives 1. Minutes then spread them within the day. That last product is
    // plain int: 26 × 60,000,000 still fits, but a modulus above 36 would overflow.
    r.date =
        DateTime::fromMicros(now - (i * days / recordCount) * microsPerDay - (i % 27) * 60'000'000);
    // Records 0 and 27 share a date, so adding i keeps their ids apart. Other dates differ by at
    // least a minute, far more than the 0.05 s that i can add, so no two ids collide.
    r.id = idFromMicros(r.date.microsSinceEpoch() + i);
    r.mode = allPracticeModes[static_cast<std::size_t>(i % 6)];
    // 120 is a multiple of 6, so a given lesson always has the same mode: lesson-7 is i = 7, 127,
    // 247 and so on, each with mode index 1.
    r.lessonID = QStringLiteral("lesson-%1").arg(i % 120);
    r.lessonTitle = QStringLiteral("第%1课 常用词语").arg(i % 120);
    r.speed = 40 + i % 160;
    // Dividing by 10.0 keeps the tenths, giving 80.0 to 99.9; i = 7 gives 80.7.
    r.accuracy = 80 + (i % 200) / 10.0;
    r.duration = 30 + i % 300;
    r.characters = 50 + i % 400;
    r.errors = i % 9;
    if (r.mode == PracticeMode::game)
        r.score = i % 1000;
    return r;
}

// A data folder written once for the whole run.
class HeavyUser {
public:
    HeavyUser() {
        const qint64 now = Clock::system().nowMicros();
        const QString dir = root_.path() + QStringLiteral("/KeyQuill");
        QDir().mkpath(dir);
        std::vector<PracticeRecord> records;
        for (int i = 0; i < recordCount; ++i)
            records.push_back(makeRecord(i, now));
        std::vector<CustomArticle> articles;
        for (int i = 0; i < 200; ++i) {
            // One day apart, so every article gets an id of its own; the entries below do the
            // same.
            const DateTime d = DateTime::fromMicros(now - i * microsPerDay);
            articles.push_back({idFromMicros(d.microsSinceEpoch()), QStringLiteral("文章%1").arg(i),
                                QString(600, QChar(u'春')), d, d});
        }
        std::vector<WritingEntry> entries;
        for (int i = 0; i < 500; ++i) {
            const DateTime d = DateTime::fromMicros(now - i * microsPerDay);
            entries.push_back(
                {idFromMicros(d.microsSinceEpoch()), QString(), QString(400, QChar(u'写')), d, d});
        }
        StoreSettings settings;
        settings.appearanceMode = QStringLiteral("dark");
        writeFileAtomically(dir, QStringLiteral("records.json"), encode(records));
        writeFileAtomically(dir, QStringLiteral("articles.json"), encode(articles));
        writeFileAtomically(dir, QStringLiteral("writing_entries.json"), encode(entries));
        writeFileAtomically(dir, QStringLiteral("settings.json"), encodeSettings(settings));
        writeFileAtomically(dir, QStringLiteral(".legacy-import-v1"), QByteArray());
    }
    QString dataDir() const { return root_.path() + QStringLiteral("/KeyQuill"); }
    // Each call builds a new store over the same folder and returns it once the wait for its load
    // ends.
    std::unique_ptr<AppStore> load() {
        AppStoreOptions options;
        options.applicationDataRoot = root_.path();
        options.userDataHost = host_;
        auto store = std::make_unique<AppStore>(catalog_, options);
        test::waitFor(store->load(), 60'000);
        return store;
    }

private:
    QTemporaryDir root_;
    CatalogPtr catalog_ = test::storeCatalog();
    std::shared_ptr<test::FakeHost> host_ = std::make_shared<test::FakeHost>();
};

// Built on first use, inside a benchmark, so the application object in main already exists.
HeavyUser& heavyUser() {
    static HeavyUser user;
    return user;
}

// One store for all the benchmarks that add or compute. Its initializer finishes after the user's,
// so at exit it is destroyed first, before the temporary folder goes.
AppStore& loadedStore() {
    static std::unique_ptr<AppStore> store = heavyUser().load();
    return *store;
}

void BM_Load(benchmark::State& state) {
    // Writes the data files before the timed loop starts.
    heavyUser();
    for (auto _ : state) {
        auto store = heavyUser().load();
        if (store->records().size() != recordCount)
            state.SkipWithError("records were not loaded");
        // Destroying the store is not part of loading it.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The part of load that reads and decodes records.json.
void BM_ReadRecordsFile(benchmark::State& state) {
    const QString dir = heavyUser().dataDir();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            readCollectionFile<PracticeRecord>(dir, QStringLiteral("records.json")));
}
BENCHMARK(BM_ReadRecordsFile)->Unit(benchmark::kMillisecond)->Iterations(10);

// The decoding alone, from the file's bytes in memory: parsing and building the records.
void BM_DecodeRecords(benchmark::State& state) {
    const QString path = heavyUser().dataDir() + QStringLiteral("/records.json");
    const QByteArray bytes = *readDataFile(path, dataFileSizeLimit);
    for (auto _ : state) {
        auto records = decodeCollectionFile<PracticeRecord, QList<PracticeRecord>>(bytes);
        if (!records.ok() || records.value().size() != recordCount)
            state.SkipWithError("records were not decoded");
        benchmark::DoNotOptimize(records);
    }
    // Time per record: 100 ms an iteration over 50,000 records gives 2 µs.
    state.counters["ns/record"] =
        benchmark::Counter(double(recordCount), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeRecords)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AddRecord(benchmark::State& state) {
    AppStore& store = loadedStore();
    const PracticeRecord record = makeRecord(7, Clock::system().nowMicros());
    for (auto _ : state) {
        store.addRecord(record);
        // Let the writer finish outside the measurement, so writes do not pile up.
        state.PauseTiming();
        store.waitForPendingWrites();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(store.records().size());
}
// A fixed count, because the library would otherwise choose one from the measured time alone and
// the untimed waits would make the run very long.
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond)->Iterations(30);

// The worst case: the writer still holds the previous snapshot, so the list is copied.
void BM_AddRecordWhileWriting(benchmark::State& state) {
    AppStore& store = loadedStore();
    const PracticeRecord record = makeRecord(7, Clock::system().nowMicros());
    for (auto _ : state) {
        // Only the second add is timed; the first is there to hand the writer a snapshot.
        state.PauseTiming();
        store.addRecord(record);
        state.ResumeTiming();
        store.addRecord(record);
        state.PauseTiming();
        store.waitForPendingWrites();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRecordWhileWriting)->Unit(benchmark::kMillisecond)->Iterations(30);

// DoNotOptimize keeps the compiler from dropping a result nobody reads.
template <class F> void BM_Statistic(benchmark::State& state, F statistic) {
    AppStore& store = loadedStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(statistic(store));
}
BENCHMARK_CAPTURE(BM_Statistic, todayCount, [](AppStore& s) {
    return s.todayCount();
})->Unit(benchmark::kMillisecond);
// The generated records leave no day empty over the five years, so no early gap cuts the streak
// short.
BENCHMARK_CAPTURE(BM_Statistic, currentStreak, [](AppStore& s) {
    return s.currentStreak();
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistic, bestSpeed, [](AppStore& s) {
    return s.bestSpeed();
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistic, averageAccuracy, [](AppStore& s) {
    return s.averageAccuracy();
})->Unit(benchmark::kMillisecond);
// 417 of the generated records belong to this lesson.
BENCHMARK_CAPTURE(BM_Statistic, bestSpeedFor, [](AppStore& s) {
    return s.bestSpeedFor(u"lesson-7");
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistic, averageSpeedFor, [](AppStore& s) {
    return s.averageSpeedFor(PracticeMode::chinese);
})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must exist before any store is loaded, hence a main of its own instead of the library's.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
