// Importing a big backup: about 50 MB, 200,000 practice records (plus a few articles and
// writing entries), written as the program writes a backup. The import runs through the store as
// the settings screen starts it, with the event loop of the UI thread running; a 10 ms timer on
// that thread measures its longest stall. The peak memory is measured in a child process of its
// own (the generator's memory does not count), from the moment before the file is read.
//
// Prints: the file's size, the import's duration, the UI thread's longest gap between timer
// ticks, and the peak resident memory over the baseline, also as a ratio to the file's size;
// then the time and peak memory of exporting the imported data again.
#include "base/json_read.h"
#include "store/app_store.h"
#include "store/user_data_host.h"
#include "support/bench_clock.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

using namespace keyquill;

namespace {

constexpr int recordCount = 200'000;
constexpr qint64 microsPerDay = 86'400'000'000;

PracticeRecord makeRecord(int i, qint64 now) {
    PracticeRecord r;
    r.date = DateTime::fromMicros(now - qint64(i) * (8 * 365 * microsPerDay / recordCount));
    r.id = idFromMicros(r.date.microsSinceEpoch() + i);
    r.mode = allPracticeModes[static_cast<std::size_t>(i % 6)];
    r.lessonID = QStringLiteral("lesson-%1").arg(i % 120);
    r.lessonTitle = QStringLiteral("第%1课 词语").arg(i % 120);
    r.speed = 40 + (i % 1600) / 10.0;
    r.accuracy = 80 + (i % 200) / 10.0;
    r.duration = 30 + (i % 3000) / 10.0;
    r.characters = 50 + i % 400;
    r.errors = i % 9;
    if (r.mode == PracticeMode::game)
        r.score = i % 1000;
    return r;
}

// `json` dumped with a two-space indent, each line `depth` levels deeper.
void appendIndented(QFile& out, const nlohmann::ordered_json& json, int depth) {
    const std::string text = json.dump(2);
    const std::string pad(size_t(depth) * 2, ' ');
    std::string shifted = pad;
    for (char c : text) {
        shifted += c;
        if (c == '\n')
            shifted += pad;
    }
    out.write(shifted.data(), qint64(shifted.size()));
}

template <class List> void writeArray(QFile& out, const char* key, const List& items, bool last) {
    out.write(QByteArray("  \"") + key + "\": ");
    if (items.empty()) {
        out.write("[]");
    } else {
        out.write("[\n");
        for (std::size_t i = 0; i < items.size(); ++i) {
            appendIndented(out, items[i].toJson(), 2);
            out.write(i + 1 < items.size() ? ",\n" : "\n");
        }
        out.write("  ]");
    }
    out.write(last ? "\n" : ",\n");
}

// Writes the backup the way exportUserData lays it out.
void writeBackup(const QString& path) {
    const qint64 now = Clock::system().nowMicros();
    std::vector<PracticeRecord> records;
    records.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i)
        records.push_back(makeRecord(i, now));
    std::vector<CustomArticle> articles;
    std::vector<WritingEntry> entries;
    for (int i = 0; i < 100; ++i) {
        const DateTime d = DateTime::fromMicros(now - i * microsPerDay);
        articles.push_back({idFromMicros(d.microsSinceEpoch()), QStringLiteral("文章%1").arg(i),
                            QString(600, QChar(u'春')), d, d});
        entries.push_back(
            {idFromMicros(d.microsSinceEpoch()), QString(), QString(400, QChar(u'写')), d, d});
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    out.write("{\n  \"format\": \"keyquill-user-data\",\n  \"version\": 1,\n");
    writeArray(out, "records", records, false);
    writeArray(out, "articles", articles, false);
    writeArray(out, "writingEntries", entries, true);
    out.write("}");
}

qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The child: a loaded empty store, then the file read as the host reads it and imported.
int importChild(const QString& backupPath, const QString& dataRoot) {
    AppStoreOptions options;
    options.applicationDataRoot = dataRoot;
    AppStore store(test::storeCatalog(), options);
    QFuture<void> loaded = store.load();
    test::waitFor(loaded, 60000);
    bench::runFor(200);

    // The peak from here on: writing 5 to clear_refs resets VmHWM to the current RSS.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 baselineKb = statusKb("VmRSS");

    QElapsedTimer clock;
    clock.start();
    // A gap is either the UI thread working or the machine giving it no time; the CPU the
    // thread spent between two ticks tells them apart.
    // The resident memory sampled at each tick: its highest before the merged records reached
    // the store (reading, checking, merging) and after (saving).
    qint64 lastTick = 0, longestGap = 0, appliedAt = -1, readingKb = 0, savingKb = 0;
    double lastCpu = bench::threadCpuMs(), longestBusy = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double cpu = bench::threadCpuMs();
        longestGap = std::max(longestGap, now - lastTick);
        longestBusy = std::max(longestBusy, cpu - lastCpu);
        lastTick = now;
        lastCpu = cpu;
        ++ticks;
        if (appliedAt < 0 && !store.records().isEmpty())
            appliedAt = now;
        const qint64 rss = statusKb("VmRSS") - baselineKb;
        qint64& phase = appliedAt < 0 ? readingKb : savingKb;
        phase = std::max(phase, rss);
    });
    ticker.start();

    // As the settings screen does it: the host reads the file on a worker thread and answers
    // through a future, the answer reaches this thread through whenHostAnswers, and its bytes go
    // to the store.
    QFuture<BackupOpenAnswer> read = QtConcurrent::run([backupPath] {
        QFile file(backupPath);
        if (!file.open(QIODevice::ReadOnly))
            return BackupOpenAnswer::failed(file.errorString());
        QByteArray bytes = json::readOpenFile(file);
        if (!simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
            return BackupOpenAnswer::failed(QStringLiteral("not UTF-8"));
        return BackupOpenAnswer::read(std::move(bytes));
    });
    qint64 readMs = -1;
    QFuture<Result<void>> imported;
    whenHostAnswers(read, &store, [&](BackupOpenAnswer answer) {
        readMs = clock.elapsed();
        imported = store.importUserData(std::move(answer.bytes));
    });
    read = {};
    while (readMs < 0)
        bench::runFor(5);
    test::waitFor(imported, 300000);
    const qint64 totalMs = clock.elapsed();
    ticker.stop();
    const qint64 peakKb = statusKb("VmHWM");
    if (!imported.result().ok()) {
        std::printf("import failed: %s\n", qPrintable(imported.result().error()));
        return 1;
    }
    const double fileMb = double(QFile(backupPath).size()) / (1024.0 * 1024.0);
    const double growthMb = double(peakKb - baselineKb) / 1024.0;
    std::printf("records imported          %lld\n", qlonglong(store.records().size()));
    std::printf("backup file               %.1f MB\n", fileMb);
    std::printf("read (worker)             %lld ms\n", qlonglong(readMs));
    std::printf("read + import (applied)   %lld ms\n", qlonglong(appliedAt));
    std::printf("read + import + saves     %lld ms\n", qlonglong(totalMs));
    std::printf("UI thread: longest gap    %lld ms (%d ticks of 10 ms)\n", qlonglong(longestGap),
                ticks);
    std::printf("UI thread: most CPU spent between two ticks  %.1f ms\n", longestBusy);
    std::printf("peak RSS over baseline    %.1f MB = %.2f x the file\n", growthMb,
                growthMb / fileMb);
    std::printf("  sampled: reading+merge  %.1f MB, saving %.1f MB\n", double(readingKb) / 1024.0,
                double(savingKb) / 1024.0);

    // Exporting what was imported, as the settings screen does it: written on a worker.
    store.waitForPendingWrites();
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 beforeExportKb = statusKb("VmRSS");
    clock.restart();
    QFuture<QByteArray> exported = store.exportUserDataInBackground();
    test::waitFor(exported, 300000);
    const qint64 exportMs = clock.elapsed();
    const double exportMb = double(exported.result().size()) / (1024.0 * 1024.0);
    const double exportGrowthMb = double(statusKb("VmHWM") - beforeExportKb) / 1024.0;
    std::printf("export (worker)           %lld ms, %.1f MB of text, peak RSS over before %.1f MB "
                "= %.2f x the text\n",
                qlonglong(exportMs), exportMb, exportGrowthMb, exportGrowthMb / exportMb);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--import"))
        return importChild(args[2], args[3]);

    QTemporaryDir dir;
    const QString backupPath = dir.filePath(QStringLiteral("backup.json"));
    writeBackup(backupPath);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--import"), backupPath, dir.filePath(QStringLiteral("data"))});
    child.waitForFinished(-1);
    return child.exitCode();
}
