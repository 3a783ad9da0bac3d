#include "store/app_store.h"
#include "store/write_queue.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <sys/time.h>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
QStringList saveFolders(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".save-*")}, QDir::AllEntries | QDir::Hidden);
}
QStringList asideCopies(const QString& dir, const QString& name) {
    return QDir(dir).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}
} // namespace

class TestWriteQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void atomicWriteReplacesTheFile();
    void writesRunInRequestOrderAcrossFiles();
    void failedWriteIsLoggedAndLaterWritesRun();
    void markedFileIsKeptAsideBeforeItsFirstWrite();
    void staleSaveFoldersAreRemoved();
    void loadRemovesSaveFolders_data();
    void loadRemovesSaveFolders();
};

void TestWriteQueue::atomicWriteReplacesTheFile() {
    QTemporaryDir dir;
    QVERIFY(writeFileAtomically(dir.path(), "a.json", "[1]").ok());
    QVERIFY(writeFileAtomically(dir.path(), "a.json", "[2]").ok());
    QCOMPARE(readBytes(dir.filePath("a.json")), QByteArray("[2]"));
    QVERIFY(saveFolders(dir.path()).isEmpty());

    const Result<void> missingFolder = writeFileAtomically(dir.filePath("gone"), "a.json", "[]");
    QVERIFY(!missingFolder.ok());
    QVERIFY(!missingFolder.error().isEmpty());
}

void TestWriteQueue::writesRunInRequestOrderAcrossFiles() {
    QTemporaryDir dir;
    QMutex mutex;
    QList<int> ran;
    QList<QFuture<Result<void>>> futures;
    {
        WriteQueue queue;
        for (int i = 0; i < 20; ++i) {
            const QString file = i % 2 ? QStringLiteral("b.json") : QStringLiteral("a.json");
            futures << queue.enqueue(dir.path(), file, [i, &mutex, &ran] {
                // Early writes are slower, so a queue that ran them side by side would
                // finish them out of order.
                QThread::usleep(static_cast<unsigned long>((20 - i) * 300));
                QMutexLocker lock(&mutex);
                ran << i;
                return QByteArray::number(i);
            });
        }
    } // the queue's destructor waits for the writes
    QList<int> expected;
    for (int i = 0; i < 20; ++i)
        expected << i;
    QCOMPARE(ran, expected);
    for (const auto& f : futures)
        QVERIFY(f.isFinished() && f.result().ok());
    QCOMPARE(readBytes(dir.filePath("a.json")), QByteArray("18"));
    QCOMPARE(readBytes(dir.filePath("b.json")), QByteArray("19"));
}

void TestWriteQueue::failedWriteIsLoggedAndLaterWritesRun() {
    QTemporaryDir dir;
    // A folder where the file should go makes the rename fail.
    writeBytes(dir.filePath("records.json/keep"), "x");
    test::LogCapture log;
    WriteQueue queue;
    auto failed = queue.enqueue(dir.path(), "records.json", [] { return QByteArray("[]"); });
    auto later = queue.enqueue(dir.path(), "articles.json", [] { return QByteArray("[]"); });
    queue.waitForIdle();
    QVERIFY(!failed.result().ok());
    QVERIFY(later.result().ok());
    QCOMPARE(readBytes(dir.filePath("articles.json")), QByteArray("[]"));
    QCOMPARE(readBytes(dir.filePath("records.json/keep")), QByteArray("x"));
    const QStringList lines = log.linesStartingWith(QStringLiteral("无法保存 records.json："));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(saveFolders(dir.path()).isEmpty());
}

void TestWriteQueue::markedFileIsKeptAsideBeforeItsFirstWrite() {
    QTemporaryDir dir;
    test::LogCapture log;
    WriteQueue queue;
    writeBytes(dir.filePath("records.json"), "first damaged");
    queue.keepBeforeOverwriting("records.json");
    queue.enqueue(dir.path(), "records.json", [] { return QByteArray("[1]"); });
    queue.enqueue(dir.path(), "records.json", [] { return QByteArray("[2]"); });
    queue.waitForIdle();
    QCOMPARE(readBytes(dir.filePath("records.json")), QByteArray("[2]"));
    QStringList copies = asideCopies(dir.path(), "records.json");
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readBytes(dir.filePath(copies[0])), QByteArray("first damaged"));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.lines()[0].contains(copies[0]));

    // A second damaged copy (in the same second or not) never replaces the first one.
    writeBytes(dir.filePath("records.json"), "second damaged");
    queue.keepBeforeOverwriting("records.json");
    queue.enqueue(dir.path(), "records.json", [] { return QByteArray("[3]"); });
    queue.waitForIdle();
    copies = asideCopies(dir.path(), "records.json");
    QCOMPARE(copies.size(), 2);
    QSet<QByteArray> contents;
    for (const QString& c : copies)
        contents << readBytes(dir.filePath(c));
    QCOMPARE(contents, (QSet<QByteArray>{"first damaged", "second damaged"}));
}

void TestWriteQueue::staleSaveFoldersAreRemoved() {
    QTemporaryDir dir;
    writeBytes(dir.filePath(".save-old/records.json"), "[]");
    writeBytes(dir.filePath(".save-recent/records.json"), "[]");
    const timeval twoHoursAgo{time(nullptr) - 7200, 0};
    const timeval times[2] = {twoHoursAgo, twoHoursAgo};
    QCOMPARE(::utimes(QFile::encodeName(dir.filePath(".save-old")).constData(), times), 0);
    removeStaleSaveFolders(dir.path());
    QCOMPARE(saveFolders(dir.path()), QStringList{".save-recent"});
}

void TestWriteQueue::loadRemovesSaveFolders_data() {
    QTest::addColumn<bool>("holdsFolderLock");
    QTest::addColumn<QStringList>("left");
    // Another copy of the program may be saving into a recent one.
    QTest::newRow("without the lock") << false << QStringList{".save-future", ".save-recent"};
    QTest::newRow("with the lock") << true << QStringList{};
}

// What reading the data folder at start-up leaves of the unfinished saves of earlier runs: one
// from two hours ago, one from just now and one dated ahead (the clock was set back).
void TestWriteQueue::loadRemovesSaveFolders() {
    QFETCH(bool, holdsFolderLock);
    QFETCH(QStringList, left);
    QTemporaryDir root;
    const QDir dir(root.filePath("KeyQuill"));
    for (const char* name : {".save-old", ".save-recent", ".save-future"})
        writeBytes(dir.filePath(QString::fromLatin1(name) + "/records.json"), "[]");
    for (const auto& [name, offset] : {std::pair{".save-old", -7200}, {".save-future", 7200}}) {
        const timeval at{time(nullptr) + offset, 0};
        const timeval times[2] = {at, at};
        QCOMPARE(::utimes(QFile::encodeName(dir.filePath(name)).constData(), times), 0);
    }
    const AppStore::LoadedFiles loaded = AppStore::readAhead(root.path(), holdsFolderLock).result();
    QVERIFY(loaded.ok());
    QCOMPARE(saveFolders(dir.path()), left);
}

QTEST_GUILESS_MAIN(TestWriteQueue)
#include "tst_write_queue.moc"
