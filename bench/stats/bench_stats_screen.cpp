// The statistics page over 50,000 records: building the page and painting its first frame.
#include "stats/stats_screen.h"
#include "stats/weak_keys_section.h"
#include "store/app_store.h"
#include "support/key_stats_fill.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace keyquill;

namespace {

// A records file of `count` varied runs, newest first, as the program writes it.
void writeRecords(const QString& folder, int count) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    const qint64 newest = 1735689600000000; // micros
    for (int i = 0; i < count; ++i) {
        PracticeRecord r;
        r.id = QString::number(newest - qint64(i) * 3'600'000'000);
        r.date = DateTime::fromMicros(newest - qint64(i) * 3'600'000'000);
        r.mode = allPracticeModes[size_t(i % 6)];
        r.lessonID = QStringLiteral("lesson-%1").arg(i % 40);
        r.lessonTitle = QStringLiteral("课程 %1").arg(i % 40);
        r.speed = 40 + (i * 37) % 160;
        r.accuracy = 80 + (i * 7) % 21;
        r.duration = 30 + i % 300;
        r.characters = 100 + i % 50;
        r.errors = i % 9;
        if (r.mode == PracticeMode::game)
            r.score = 10 * (i % 100);
        all.push_back(r.toJson());
    }
    QDir().mkpath(folder + QStringLiteral("/KeyQuill"));
    QFile file(folder + QStringLiteral("/KeyQuill/records.json"));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the records file");
    const std::string text = all.dump(2);
    file.write(text.data(), qint64(text.size()));
}

void BM_StatsFirstFrame(benchmark::State& state) {
    installApplicationFont();
    test::StoreRoot fixture(
        [&](const QString& dataRoot) { writeRecords(dataRoot, int(state.range(0))); });
    QWidget& root = fixture.root();
    if (fixture.store().records().size() != state.range(0))
        state.SkipWithError("the records did not load");
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    root.resize(1068, 755); // the content area of a 1280 × 800 window
    root.show();
    QApplication::processEvents();
    QPixmap frame(root.size());
    for (auto _ : state) {
        auto* screen = new StatsScreen(fixture.context(), &root);
        layout->addWidget(screen);
        screen->show(); // a widget added to a shown parent would only show on the next loop turn
        layout->activate();
        root.render(&frame); // the first frame
        state.PauseTiming();
        delete screen;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatsFirstFrame)->Arg(50'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The weak-keys section over a full table of key statistics: building it and its first frame.
void BM_WeakKeysFirstFrame(benchmark::State& state) {
    installApplicationFont();
    test::StoreRoot fixture;
    fixture.store().addKeyStats(bench::fullTable());
    QWidget& root = fixture.root();
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    root.resize(1020, 600);
    root.show();
    QApplication::processEvents();
    QPixmap frame(root.size());
    for (auto _ : state) {
        auto* section = new WeakKeysSection(fixture.context(), &root);
        layout->addWidget(section);
        section->show();
        layout->activate();
        root.render(&frame);
        state.PauseTiming();
        delete section;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WeakKeysFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
