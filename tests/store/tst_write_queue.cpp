/*
 * Exercises the saving of data files on real files in temporary folders: replacement, ordering,
 * logging, permissions, symbolic links and the clearing of leftover save folders. Some tests call
 * writeFileAtomically directly. Others pass WriteQueue a function that produces the bytes and get
 * back a future with the outcome. The queue tests wait for the queue, by waitForIdle or its
 * destructor, before they look at the disk, since a check made earlier could see a half-done
 * sequence. The small helpers at the top read modes, links and folder listings straight from the
 * file system, so the results do not rest on the code under test.
 */
#include "store/app_store.h"
#include "store/write_queue.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
// The names begin with a dot, so without QDir::Hidden the list would come back empty and the
// "nothing left behind" checks would pass for the wrong reason.
QStringList saveFolders(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".save-*")}, QDir::AllEntries | QDir::Hidden);
}
QStringList asideCopies(const QString& dir, const QString& name) {
    return QDir(dir).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}
// The permission bits of `path` (of a link's target), or -1 when it is not there.
int modeOf(const QString& path) {
    struct stat st {};
    // stat follows links, so for a linked data file this gives the mode of the file at the end of
    // the chain. A dangling link counts as not there.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}
void setMode(const QString& path, int mode) {
    // A failing QCOMPARE inside a helper returns from the helper only. The test is marked as
    // failed, but the calling function carries on.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}
bool isLink(const QString& path) {
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and never report a link.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
void makeLink(const QString& target, const QString& link) {
    // The target text is stored as given. A relative one is resolved from the folder that holds
    // the link, not from the working directory, and it need not exist yet.
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
             0);
}
} // namespace

class TestWriteQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void atomicWriteReplacesTheFile();
    void writesRunInRequestOrderAcrossFiles();
    void failedWriteIsLoggedAndLaterWritesRun();
    void markedFileIsKeptAsideBeforeItsFirstWrite();
    void replacedFileKeepsItsPermissions_data();
    void replacedFileKeepsItsPermissions();
    void linkedFileIsWrittenThroughTheLink_data();
    void linkedFileIsWrittenThroughTheLink();
    void linkIntoAnUnwritableFolderFailsTheSave_data();
    void linkIntoAnUnwritableFolderFailsTheSave();
    void markedLinkKeepsItsTargetAside();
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

    // A missing folder is not created on the way: the write fails and the error carries a text.
    const Result<void> missingFolder = writeFileAtomically(dir.filePath("gone"), "a.json", "[]");
    QVERIFY(!missingFolder.ok());
    QVERIFY(!missingFolder.error().isEmpty());
}

void TestWriteQueue::writesRunInRequestOrderAcrossFiles() {
    QTemporaryDir dir;
    QMutex mutex;
    QList<int> ran;
    // The mutex and both lists are declared outside the inner block because the queued functions
    // use the first two by reference until the queue is destroyed, and the futures are read after
    // that.
    QList<QFuture<Result<void>>> futures;
    {
        WriteQueue queue;
        for (int i = 0; i < 20; ++i) {
            const QString file = i % 2 ? QStringLiteral("b.json") : QStringLiteral("a.json");
            // `i` is captured by value, as the loop has usually moved on when the function runs.
            // The delay falls from 6000 µs for i = 0 to 300 µs for i = 19.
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
    // isFinished is tested first because result() would wait for an unfinished write and so hide
    // that the destructor had returned too early.
    for (const auto& f : futures)
        QVERIFY(f.isFinished() && f.result().ok());
    // Even numbers go to a.json and odd ones to b.json, so the last of 0 to 19 to reach them are
    // 18 and 19.
    QCOMPARE(readBytes(dir.filePath("a.json")), QByteArray("18"));
    QCOMPARE(readBytes(dir.filePath("b.json")), QByteArray("19"));
}

void TestWriteQueue::failedWriteIsLoggedAndLaterWritesRun() {
    QTemporaryDir dir;
    // A folder where the file should go makes the rename fail.
    writeBytes(dir.filePath("records.json/keep"), "x");
    // Declared before the queue, so it is destroyed after it and still captures whatever the queue
    // logs while finishing.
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
    // One line in the whole log: the failure is reported once and the successful write adds
    // nothing.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(saveFolders(dir.path()).isEmpty());
}

void TestWriteQueue::markedFileIsKeptAsideBeforeItsFirstWrite() {
    QTemporaryDir dir;
    test::LogCapture log;
    WriteQueue queue;
    writeBytes(dir.filePath("records.json"), "first damaged");
    // The mark must come before the first enqueue, or that write could replace the damaged bytes
    // before they are kept.
    queue.keepBeforeOverwriting("records.json");
    queue.enqueue(dir.path(), "records.json", [] { return QByteArray("[1]"); });
    queue.enqueue(dir.path(), "records.json", [] { return QByteArray("[2]"); });
    queue.waitForIdle();
    QCOMPARE(readBytes(dir.filePath("records.json")), QByteArray("[2]"));
    QStringList copies = asideCopies(dir.path(), "records.json");
    QCOMPARE(copies.size(), 1);
    // Two writes give one copy, and it holds the damaged bytes rather than "[1]": the first write
    // uses up the mark.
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
    // Compared as a set, since the order of the copies' names need not follow the order in which
    // they were made.
    QSet<QByteArray> contents;
    for (const QString& c : copies)
        contents << readBytes(dir.filePath(c));
    QCOMPARE(contents, (QSet<QByteArray>{"first damaged", "second damaged"}));
}

void TestWriteQueue::replacedFileKeepsItsPermissions_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("group readable") << 0640;
    // The old file's own mode must not block its replacement, and the new file must end up
    // read-only as well.
    QTest::newRow("read-only") << 0444;
    QTest::newRow("executable") << 0755;
}

void TestWriteQueue::replacedFileKeepsItsPermissions() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    writeBytes(dir.filePath("a.json"), "[1]");
    setMode(dir.filePath("a.json"), mode);
    QVERIFY(writeFileAtomically(dir.path(), "a.json", "[2]").ok());
    QCOMPARE(readBytes(dir.filePath("a.json")), QByteArray("[2]"));
    QCOMPARE(modeOf(dir.filePath("a.json")), mode);

    // A new file gets the usual mode, whatever the files beside it have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QVERIFY(writeFileAtomically(dir.path(), "b.json", "[]").ok());
    // With a umask of 022 this expects 0644, with 077 it expects 0600.
    QCOMPARE(modeOf(dir.filePath("b.json")), int(0644 & ~mask));
}

void TestWriteQueue::linkedFileIsWrittenThroughTheLink_data() {
    QTest::addColumn<QString>("linkText"); // "@" stands for the temporary folder
    QTest::addColumn<QString>("target");   // what the link finally names, below the folder
    QTest::newRow("relative") << "../synced/records.json"
                              << "synced/records.json";
    QTest::newRow("absolute") << "@/synced/records.json"
                              << "synced/records.json";
    QTest::newRow("other name") << "../synced/mine.json"
                                << "synced/mine.json";
    // Two hops: data/records.json leads to hop.json in the root folder, which leads on to
    // synced/records.json.
    QTest::newRow("chain of links") << "../hop.json"
                                    << "synced/records.json";
    QTest::newRow("target not there yet") << "../synced/new.json"
                                          << "synced/new.json";
}

// A data file that is a link to a file elsewhere (a synchronised folder) stays a link; its
// target gets the new content and keeps its mode, and no temporary folder is left in either
// folder.
void TestWriteQueue::linkedFileIsWrittenThroughTheLink() {
    QFETCH(QString, linkText);
    QFETCH(QString, target);
    QTemporaryDir root;
    const QString data = root.filePath("data");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QDir().mkpath(root.filePath("synced")));
    writeBytes(root.filePath("synced/records.json"), "[1]");
    writeBytes(root.filePath("synced/mine.json"), "[1]");
    setMode(root.filePath("synced/records.json"), 0600);
    setMode(root.filePath("synced/mine.json"), 0600);
    makeLink("synced/records.json", root.filePath("hop.json"));
    // replace() changes the string in place, so it works on a copy of the fetched text. Rows
    // without "@" pass through unchanged.
    makeLink(QString(linkText).replace(u'@', root.path()), data + "/records.json");

    WriteQueue queue;
    const auto written = queue.enqueue(data, "records.json", [] { return QByteArray("[2]"); });
    queue.waitForIdle();
    QVERIFY2(written.result().ok(), qPrintable(written.result().error()));
    // Reading data/records.json gives "[2]" even if a plain file has taken the link's place, so
    // the link and its target are checked separately.
    QVERIFY(isLink(data + "/records.json"));
    QCOMPARE(readBytes(root.filePath(target)), QByteArray("[2]"));
    QCOMPARE(readBytes(data + "/records.json"), QByteArray("[2]"));
    // The umask can be read only by setting it, so the second call puts the old value back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(modeOf(root.filePath(target)), target.endsWith("new.json") ? int(0644 & ~mask) : 0600);
    QVERIFY(saveFolders(data).isEmpty());
    QVERIFY(saveFolders(root.filePath("synced")).isEmpty());
}

void TestWriteQueue::linkIntoAnUnwritableFolderFailsTheSave_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("folder gone") << false;
    QTest::newRow("read-only folder") << true;
}

// When the link's target cannot be replaced, the save fails and is logged like any failed
// save; the link is not replaced by a file of its own.
void TestWriteQueue::linkIntoAnUnwritableFolderFailsTheSave() {
    QFETCH(bool, folderExists);
    // Only the read-only row is skipped for root; the row with the missing folder fails for any
    // user.
    if (folderExists && ::geteuid() == 0)
        QSKIP("a read-only folder does not stop the superuser");
    QTemporaryDir root;
    const QString data = root.filePath("data");
    QVERIFY(QDir().mkpath(data));
    if (folderExists) {
        writeBytes(root.filePath("synced/records.json"), "[1]");
        // The file has to be written before the folder loses its write permission. Mode 0555 still
        // lets the old content be read through the link, but no entry can be added or renamed.
        setMode(root.filePath("synced"), 0555);
    }
    makeLink(root.filePath("synced/records.json"), data + "/records.json");

    test::LogCapture log;
    WriteQueue queue;
    const auto written = queue.enqueue(data, "records.json", [] { return QByteArray("[2]"); });
    queue.waitForIdle();
    // Restored before the checks, because a failing check returns at once and QTemporaryDir could
    // not then empty a read-only folder.
    if (folderExists)
        setMode(root.filePath("synced"), 0755);
    QVERIFY(!written.result().ok());
    QCOMPARE(log.linesStartingWith(QStringLiteral("无法保存 records.json：")).size(), 1);
    QVERIFY(isLink(data + "/records.json"));
    if (folderExists)
        QCOMPARE(readBytes(root.filePath("synced/records.json")), QByteArray("[1]"));
    QVERIFY(saveFolders(data).isEmpty());
}

// An unreadable file reached through a link is kept aside beside the link's target; the link
// then leads to the new content.
void TestWriteQueue::markedLinkKeepsItsTargetAside() {
    QTemporaryDir root;
    const QString data = root.filePath("data");
    QVERIFY(QDir().mkpath(data));
    writeBytes(root.filePath("synced/records.json"), "damaged");
    makeLink("../synced/records.json", data + "/records.json");
    test::LogCapture log;
    WriteQueue queue;
    // The mark uses the name in the data folder, while the copy is expected in the folder of the
    // link's target.
    queue.keepBeforeOverwriting("records.json");
    queue.enqueue(data, "records.json", [] { return QByteArray("[1]"); });
    queue.waitForIdle();
    QVERIFY(isLink(data + "/records.json"));
    QCOMPARE(readBytes(data + "/records.json"), QByteArray("[1]"));
    const QStringList copies = asideCopies(root.filePath("synced"), "records.json");
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readBytes(root.filePath("synced/") + copies[0]), QByteArray("damaged"));
    QVERIFY(asideCopies(data, "records.json").isEmpty());
}

void TestWriteQueue::staleSaveFoldersAreRemoved() {
    QTemporaryDir dir;
    writeBytes(dir.filePath(".save-old/records.json"), "[]");
    writeBytes(dir.filePath(".save-recent/records.json"), "[]");
    const timeval twoHoursAgo{time(nullptr) - 7200, 0};
    const timeval times[2] = {twoHoursAgo, twoHoursAgo};
    // The time is set after the file inside has been written, since adding an entry to a folder
    // renews its modification time.
    QCOMPARE(::utimes(QFile::encodeName(dir.filePath(".save-old")).constData(), times), 0);
    removeStaleSaveFolders(dir.path());
    QCOMPARE(saveFolders(dir.path()), QStringList{".save-recent"});
}

void TestWriteQueue::loadRemovesSaveFolders_data() {
    QTest::addColumn<bool>("holdsFolderLock");
    QTest::addColumn<QStringList>("left");
    // Another copy of the program may be saving into a recent one.
    QTest::newRow("without the lock") << false << QStringList{".save-future", ".save-recent"};
    // The lists are compared in order, and QDir sorts by name by default, which puts .save-future
    // before .save-recent in the row above. With the lock, age no longer matters and nothing
    // stays.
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
    // The offsets are seconds from now: -7200 is two hours ago, 7200 two hours ahead. .save-recent
    // is left out and keeps the time of its creation.
    for (const auto& [name, offset] : {std::pair{".save-old", -7200}, {".save-future", 7200}}) {
        const timeval at{time(nullptr) + offset, 0};
        const timeval times[2] = {at, at};
        QCOMPARE(::utimes(QFile::encodeName(dir.filePath(name)).constData(), times), 0);
    }
    // records.json links into a folder the lock does not cover: there only what is old goes.
    const QDir synced(root.filePath("synced"));
    for (const char* name : {".save-old", ".save-recent"})
        writeBytes(synced.filePath(QString::fromLatin1(name) + "/records.json"), "[]");
    const timeval old{time(nullptr) - 7200, 0};
    const timeval times[2] = {old, old};
    QCOMPARE(::utimes(QFile::encodeName(synced.filePath(".save-old")).constData(), times), 0);
    writeBytes(synced.filePath("records.json"), "[]");
    // The first argument is the target and the second the link. The target already holds an empty
    // list, so the load through the link can succeed.
    QVERIFY(QFile::link(synced.filePath("records.json"), dir.filePath("records.json")));

    // readAhead is given the parent folder, not the data folder itself. result() waits for the
    // reading to finish, so the listings below see the folders after the clean-up.
    const AppStore::LoadedFiles loaded =
        AppStore::readAhead(root.path(), holdsFolderLock).folder.result();
    QVERIFY(loaded.ok());
    QCOMPARE(saveFolders(dir.path()), left);
    // The same outcome is expected in both rows: holding the lock on the data folder gives no
    // right to remove recent save folders elsewhere.
    QCOMPARE(saveFolders(synced.path()), QStringList{".save-recent"});
}

QTEST_GUILESS_MAIN(TestWriteQueue)
#include "tst_write_queue.moc"
