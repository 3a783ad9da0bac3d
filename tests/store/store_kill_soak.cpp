// Kills store_crash_writer --acknowledge with SIGKILL at random moments over a data folder that
// starts with 50,000 records, and after each kill checks that every file of the folder can be
// read and that records.json holds every record acknowledged before the kill; then starts the
// writer again on the same folder and times how long it takes to have read its data. Run by
// scripts/kill-soak (not by CI, whose tst_store_crash kills the same writer 60 times).
//
//   store_kill_soak <store_crash_writer>
//   KEYQUILL_KILLS       kills (1000)
//   KEYQUILL_KILL_SEED   seed of the kill moments (random; printed)
//   KEYQUILL_KILL_RECORDS records the folder starts with (50000)
//
// Exits 1 on any failure.
#include "models/record.h"
#include "support/data_folder_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace keyquill;

namespace {

// The p-quantile (0..1) of the samples, nearest rank.
double percentile(std::vector<double> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size() - 1) + 0.5))];
}

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// `count` records a day apart, newest first, as the store writes them.
QSet<QString> writeRecords(const QString& dataDir, int count) {
    QDir().mkpath(dataDir);
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    QSet<QString> ids;
    const qint64 newest = 1'700'000'000'000'000;
    for (int i = 0; i < count; ++i) {
        PracticeRecord r;
        r.date = DateTime::fromMicros(newest - qint64(i) * 86'400'000'000 / 24);
        r.id = idFromMicros(r.date.microsSinceEpoch());
        r.lessonTitle = QStringLiteral("第 %1 课").arg(i);
        r.speed = double(i % 300);
        r.accuracy = 90;
        array.push_back(r.toJson());
        ids.insert(r.id);
    }
    QFile file(dataDir + "/records.json");
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray::fromStdString(array.dump(2))) < 0)
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return ids;
}

struct FolderUse {
    int saveFolders = 0;
    int unreadableCopies = 0;
    qint64 bytes = 0;
};

FolderUse folderUse(const QString& dataDir) {
    FolderUse use;
    const QDir dir(dataDir);
    use.saveFolders = int(dir.entryList({".save-*"}, QDir::Dirs | QDir::Hidden).size());
    use.unreadableCopies = int(dir.entryList({"*.unreadable-*"}, QDir::Files).size());
    QDirIterator it(dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        use.bytes += it.fileInfo().size();
    }
    return use;
}

// Why records.json lacks an acknowledged record; empty when it holds all of them.
QString missingRecord(const QString& dataDir, const QSet<QString>& acknowledged) {
    const auto read = readCollectionFile<PracticeRecord>(dataDir, "records.json");
    if (!read.ok())
        return read.error();
    QSet<QString> ids;
    ids.reserve(qsizetype(read.value().size()));
    for (const PracticeRecord& r : read.value())
        ids.insert(r.id);
    for (const QString& id : acknowledged)
        if (!ids.contains(id))
            return QStringLiteral("record %1 was acknowledged but is not in records.json "
                                  "(%2 records there, %3 acknowledged)")
                .arg(id)
                .arg(ids.size())
                .arg(acknowledged.size());
    return QString();
}

// Reads the writer's output lines so far; "ack <id>" lines join `acknowledged`.
void takeAcks(QProcess& writer, QByteArray& pending, QSet<QString>& acknowledged, int& acks) {
    pending += writer.readAllStandardOutput();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.startsWith("ack ")) {
            acknowledged.insert(QString::fromLatin1(line.mid(4)));
            ++acks;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_kill_soak <store_crash_writer>\n");
        return 2;
    }
    const QString writerPath = QString::fromLocal8Bit(argv[1]);
    const int kills = envInt("KEYQUILL_KILLS", 1000);
    const int recordCount = envInt("KEYQUILL_KILL_RECORDS", 50000);
    const quint32 seed = qEnvironmentVariableIsSet("KEYQUILL_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("KEYQUILL_KILL_SEED"))
                             : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("kill soak: %d kills, %d records to start with, seed %u "
                "(KEYQUILL_KILL_SEED=%u repeats the kill moments)\n",
                kills, recordCount, seed, seed);

    QTemporaryDir root;
    const QString dataDir = root.path() + "/KeyQuill";
    QSet<QString> acknowledged = writeRecords(dataDir, recordCount);
    std::printf("records.json: %.1f MB\n",
                double(QFileInfo(dataDir + "/records.json").size()) / 1e6);

    std::vector<double> restartMs;
    int failures = 0, killedLoading = 0, killedSaving = 0, acks = 0;
    int maxLeftoverFolders = 0, restartsWithLeftovers = 0;
    qint64 firstBytes = -1, lastBytes = 0, maxBytes = 0;
    double lastLoadMs = 2000;
    double saveMs = 1500; // a save of the whole folder, measured as the soak goes
    const auto fail = [&](int trial, const QString& why) {
        ++failures;
        std::printf("FAILURE at kill %d: %s\n", trial, qPrintable(why));
        std::fflush(stdout);
    };

    for (int trial = 1; trial <= kills; ++trial) {
        QProcess writer;
        QElapsedTimer started;
        started.start();
        writer.start(writerPath, {root.path(), "--acknowledge"});
        if (!writer.waitForStarted()) {
            fail(trial, "the writer did not start");
            break;
        }
        // One kill in eight lands while the writer is still reading its data; the others at a
        // moment across about two saves after it has started saving.
        const bool duringLoad = random.bounded(8) == 0;
        const int delayMs = duringLoad ? int(random.bounded(std::max(1.0, lastLoadMs)))
                                       : 1 + int(random.bounded(std::max(2 * saveMs, 300.0)));
        QByteArray pending;
        bool ready = false, timedSave = false;
        if (duringLoad) {
            QThread::msleep(ulong(delayMs));
            pending += writer.readAllStandardOutput();
            ready = pending.contains("ready\n");
        } else {
            while (!pending.contains("ready\n") && writer.state() == QProcess::Running &&
                   started.elapsed() < 60000) {
                writer.waitForReadyRead(100);
                pending += writer.readAllStandardOutput();
            }
            if (!pending.contains("ready\n")) {
                fail(trial, QStringLiteral("the writer did not come up on the folder: %1")
                                .arg(QString::fromLocal8Bit(writer.readAllStandardError())));
                writer.kill();
                writer.waitForFinished();
                continue;
            }
            ready = true;
            lastLoadMs = double(started.nsecsElapsed()) / 1e6;
            restartMs.push_back(lastLoadMs);
            pending.remove(0, pending.indexOf("ready\n") + 6);
            // What the start left: unfinished saves of the runs before are gone.
            const FolderUse use = folderUse(dataDir);
            maxLeftoverFolders = std::max(maxLeftoverFolders, use.saveFolders);
            restartsWithLeftovers += use.saveFolders > 0 ? 1 : 0;
            if (firstBytes < 0)
                firstBytes = use.bytes;
            lastBytes = use.bytes;
            maxBytes = std::max(maxBytes, use.bytes);
            if (use.unreadableCopies > 0)
                fail(trial, QStringLiteral("the start moved a file aside as unreadable"));
            writer.write("go\n");
            writer.waitForBytesWritten();
            QElapsedTimer waiting;
            waiting.start();
            const int acksBefore = acks;
            while (waiting.elapsed() < delayMs) {
                writer.waitForReadyRead(int(std::max<qint64>(1, delayMs - waiting.elapsed())));
                takeAcks(writer, pending, acknowledged, acks);
                // How long a save takes here, from the first one of each start.
                if (acks > acksBefore && !timedSave) {
                    saveMs = 0.7 * saveMs + 0.3 * double(waiting.elapsed());
                    timedSave = true;
                }
            }
        }
        const int foldersBefore = folderUse(dataDir).saveFolders;
        writer.kill();
        writer.waitForFinished();
        // Whatever the writer printed before it died was acknowledged before the kill.
        takeAcks(writer, pending, acknowledged, acks);
        if (writer.exitStatus() != QProcess::CrashExit)
            fail(trial, QStringLiteral("the writer ended on its own (%1): %2")
                            .arg(writer.exitCode())
                            .arg(QString::fromLocal8Bit(writer.readAllStandardError())));
        if (!ready)
            ++killedLoading;
        else if (folderUse(dataDir).saveFolders > 0 || foldersBefore > 0)
            ++killedSaving;

        if (const QString missing = missingRecord(dataDir, acknowledged); !missing.isEmpty())
            fail(trial, missing);
        else if (const QString damage = test::damagedDataFile(dataDir, false); !damage.isEmpty())
            fail(trial, damage);

        if (trial % 50 == 0 || trial == kills) {
            std::printf("  %d kills, %d failures, %d acknowledged saves, restart median %.0f ms "
                        "worst %.0f ms, a save %.0f ms, data folder %.1f MB\n",
                        trial, failures, acks, percentile(restartMs, 0.5),
                        restartMs.empty() ? 0.0
                                          : *std::max_element(restartMs.begin(), restartMs.end()),
                        saveMs, double(lastBytes) / 1e6);
            std::fflush(stdout);
        }
    }

    std::printf("\ntrials: %d, failures: %d\n", kills, failures);
    std::printf("kills while loading: %d, while a save was unfinished: %d\n", killedLoading,
                killedSaving);
    std::printf("a save of the whole folder: about %.0f ms\n", saveMs);
    std::printf("acknowledged saves: %d, all present after every kill: %s\n", acks,
                failures == 0 ? "yes" : "no");
    std::printf("time to start again (until the data is read): median %.0f ms, p99 %.0f ms, "
                "worst %.0f ms over %zu starts\n",
                percentile(restartMs, 0.5), percentile(restartMs, 0.99),
                restartMs.empty() ? 0.0 : *std::max_element(restartMs.begin(), restartMs.end()),
                restartMs.size());
    std::printf("unfinished .save-* folders left after a start: at most %d (%d starts had any)\n",
                maxLeftoverFolders, restartsWithLeftovers);
    std::printf("data folder after a start: first %.1f MB, last %.1f MB, largest %.1f MB\n",
                double(firstBytes) / 1e6, double(lastBytes) / 1e6, double(maxBytes) / 1e6);
    return failures == 0 ? 0 : 1;
}
