/*
 * Starts a helper process that writes into a data folder, kills it after a random delay and checks
 * that the files there are still whole, sixty times over. All runs share one folder, so each
 * writer begins with what the previous kill left behind. At the end a store loads that folder and
 * must find records and log nothing.
 */
#include "support/data_folder_check.h"
#include "support/store_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace keyquill;

class TestStoreCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLeavesWholeFiles();
};

// A writer killed at any moment leaves every file either as it was or as it was meant to be.
void TestStoreCrash::killedWriterLeavesWholeFiles() {
    QTemporaryDir root;
    const QString dataDir = root.path() + "/KeyQuill";
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u", seed);
    int killedWhileWriting = 0;
    for (int run = 0; run < 60; ++run) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_CRASH_WRITER), {root.path()});
        QVERIFY(writer.waitForStarted());
        // The random delay counts from the writer's first output, so process start-up does not use
        // it up.
        QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.readAllStandardError()));
        const auto saveFolders = [&] {
            return QDir(dataDir).entryList({".save-*"}, QDir::Dirs | QDir::Hidden).size();
        };
        // Taken before the kill, so leftovers of earlier runs are not counted again.
        const qsizetype foldersBefore = saveFolders();
        QThread::usleep(random.bounded(1000u, 40000u));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        // A writer that had ended by itself would report a normal exit and fail here.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        const QString damage = test::damagedDataFile(dataDir);
        QVERIFY2(damage.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(damage)));
        if (saveFolders() > foldersBefore)
            ++killedWhileWriting;
    }
    QVERIFY(QFile::exists(dataDir + "/records.json"));
    qInfo("%d of 60 kills left a write unfinished", killedWhileWriting);

    // The store loads what the last run left without a complaint.
    test::LogCapture log;
    test::StoreHarness h;
    auto store = h.loaded(root.path());
    QVERIFY(!store->records().empty());
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
}

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_store_crash.moc"
