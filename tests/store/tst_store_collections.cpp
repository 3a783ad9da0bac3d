/*
 * Runs an AppStore over a harness folder and checks how records, articles and writing entries get
 * from their JSON files into memory and back. A typical test puts files in the folder, loads a
 * store, changes it, waits for the writes and then reads the raw bytes again. Saves finish in the
 * background, so a file is compared only after waitForPendingWrites() or after the save's own
 * future has ended. Many tests cover bad input: a file that can't be used loads as empty and stays
 * in place until the first save over it, which moves it aside.
 */
#include "store/app_store.h"
#include "support/small_disk.h"
#include "support/store_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
PracticeRecord record(const QString& id, qint64 micros) {
    return test::keyRecord(id, micros);
}

// Text and both times are fixed, so two articles built here differ only in id and title. A test
// that replaces one therefore has to look at the title.
CustomArticle article(const QString& id, const QString& title) {
    return {id, title, "春眠不觉晓", DateTime::fromMicros(1), DateTime::fromMicros(2)};
}

// Reads ids in file order. Bytes that don't parse give a null document, whose array is empty, so a
// broken or missing list shows up as an empty result in the comparison.
QStringList ids(const QByteArray& fileBytes) {
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(fileBytes).array())
        out << v.toObject().value("id").toString();
    return out;
}

// The same list for items in memory. A QByteArray argument still goes to the overload above,
// because a plain function is preferred over an equally good template.
template <class List> QStringList ids(const List& items) {
    QStringList out;
    for (const auto& item : items)
        out << item.id;
    return out;
}

// Returns bare file names, not paths, so callers put the folder in front before reading a copy.
QStringList asideCopies(const QString& dir, const QString& name) {
    return QDir(dir).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. Every test makes its own StoreHarness.
class TestStoreCollections : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addedRecordsAreWrittenNewestFirst();
    void loadOrdersTheCollections();
    void largeRecordsFileLoadsWhole();
    void unreadableCollection_data();
    void unreadableCollection();
    void nullDocumentIsAnEmptyCollection();
    void oversizedFileIsKeptAsideUnread_data();
    void oversizedFileIsKeptAsideUnread();
    void fileAtTheSizeLimitIsRead();
    void pipeInPlaceOfAFileIsNotOpened();
    void unreadableFilesAreListed();
    void articles();
    void writingEntries();
    void deletingTheActiveEntry();
    void failedSaveIsKnownAndRecovered();
    void fullDiskIsKnownAndRecovered();
};

void TestStoreCollections::addedRecordsAreWrittenNewestFirst() {
    test::StoreHarness h;
    auto store = h.loaded();
    QSignalSpy spy(store.get(), &AppStore::changed);
    store->addRecord(record("1", 1'000));
    store->addRecord(record("2", 2'000));
    // One notification for each record, counted before any wait, so changed is emitted during
    // addRecord() and does not depend on the write.
    QCOMPARE(spy.size(), 2);
    store->waitForPendingWrites();
    const QByteArray bytes = readBytes(h.file("records.json"));
    // Compares raw text because parsing would hide the layout: two-space indentation, and "id"
    // ahead of "date", where QJsonObject would sort the keys the other way round.
    QVERIFY(bytes.startsWith("[\n  {\n    \"id\": \"2\",\n    \"date\": "));
    QCOMPARE(ids(bytes), (QStringList{"2", "1"}));

    store->clearRecords();
    store->waitForPendingWrites();
    // Clearing leaves a file with an empty array; the file is not removed.
    QCOMPARE(readBytes(h.file("records.json")), QByteArray("[]"));
}

void TestStoreCollections::loadOrdersTheCollections() {
    test::StoreHarness h;
    writeBytes(h.file("records.json"), "[" + test::recordJson("a", "2024-01-01T08:00:00.000") +
                                           "," + test::recordJson("b", "2024-03-01T08:00:00.000") +
                                           "," + test::recordJson("c", "2024-02-01T08:00:00.000") +
                                           "]");
    writeBytes(h.file("articles.json"),
               "[" + test::articleJson("z", "Z", "2024-01-01T08:00:00.000") + "," +
                   test::articleJson("y", "Y", "2024-05-01T08:00:00.000") + "]");
    writeBytes(h.file("writing_entries.json"),
               "[" + test::entryJson("e1", "2024-01-01T08:00:00.000") + "," +
                   test::entryJson("e2", "2024-04-01T08:00:00.000") + "]");
    auto store = h.loaded();
    // The file order a, b, c becomes March, February, January.
    QCOMPARE(ids(store->records()), (QStringList{"b", "c", "a"}));
    // Articles keep the order of the file: z stays first although y has the later date.
    QCOMPARE(ids(store->articles()), (QStringList{"z", "y"}));
    QCOMPARE(ids(store->writingEntries()), (QStringList{"e2", "e1"}));
    // No settings file was written, so there is no saved choice and the newest entry becomes the
    // active one.
    QCOMPARE(store->writingEntryID(), QStringLiteral("e2"));
}

// A file of several megabytes, as a daily user collects over the years, loads every record
// in order.
void TestStoreCollections::largeRecordsFileLoadsWhole() {
    test::StoreHarness h;
    QByteArray file = "[";
    const int count = 12000;
    for (int i = 0; i < count; ++i) {
        // Dates fall by ten minutes as i grows, so the file is already newest first: r0 is 12000 *
        // 600 = 7,200,000 seconds after New Year, which is 24 March 08:00, and r11999 is at 00:10
        // on 1 January.
        const QByteArray date = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)
                                    .addSecs(qint64(count - i) * 600)
                                    .toString(Qt::ISODateWithMs)
                                    .toUtf8()
                                    .chopped(1); // local time, without the "Z"
        file += test::recordJson("r" + QByteArray::number(i), date);
        file += i + 1 < count ? "," : "]";
    }
    // Guards the premise of the test. With 12000 records, the average must stay above about 174
    // bytes; a shorter fixture record would fail here instead of quietly testing a small file.
    QVERIFY(file.size() > 2 * 1024 * 1024);
    writeBytes(h.file("records.json"), file);
    auto store = h.loaded();
    const auto& records = store->records();
    QCOMPARE(qsizetype(records.size()), qsizetype(count));
    QCOMPARE(records.front().id, QStringLiteral("r0"));
    QCOMPARE(records.back().id, QStringLiteral("r11999"));
    // Strictly greater, since no two dates are equal; a repeated or misplaced record fails here
    // even when both ends are right.
    for (qsizetype i = 1; i < records.size(); ++i)
        QVERIFY(records[i - 1].date > records[i].date);
    QCOMPARE(records[7].lessonTitle, QStringLiteral("词"));
}

void TestStoreCollections::unreadableCollection_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = test::recordJson("ok", "2024-01-01T08:00:00.000");
    // A sound record stands beside the bad one, and the test expects no records at all: one bad
    // element rejects the whole file.
    QTest::newRow("bad element") << "records.json"
                                 << "[" + good + R"(,{"id":"x","date":"2024-01-01T08:00:00.000"}])";
    // The value 5.0 is whole, but it is written with a fraction part, and that alone makes the
    // file unreadable.
    QTest::newRow("fractional score")
        << "records.json"
        << "[" + test::recordJson("g", "2024-01-01T08:00:00.000", "game", "10", "5.0") + "]";
    QTest::newRow("unknown mode") << "records.json"
                                  << "[" +
                                         test::recordJson("m", "2024-01-01T08:00:00.000",
                                                          "typing") +
                                         "]";
    QTest::newRow("unparseable date") << "records.json"
                                      << "[" + test::recordJson("d", "yesterday") + "]";
    // Valid JSON, but with an object at the top level where the collection needs an array.
    QTest::newRow("not an array") << "records.json" << QByteArray(R"({"records":[]})");
    // The byte C3 opens a two-byte UTF-8 sequence, and 28 is a plain "(", which cannot continue
    // it.
    QTest::newRow("invalid utf-8") << "records.json" << QByteArray("[\"\xc3\x28\"]");
    // 1,048,576 opening brackets. A parser that recurses for each level without a limit would run
    // out of stack here.
    QTest::newRow("deeply nested") << "records.json" << QByteArray(1 << 20, '[');
    {
        // Large files take a faster path through the parser; a fault at the very end still
        // makes the whole file unreadable.
        QByteArray big = "[";
        for (int i = 0; i < 4000; ++i)
            big += good + ",";
        QTest::newRow("bad element after a megabyte")
            << "records.json" << big + R"({"id":"x","date":"2024-01-01T08:00:00.000"}])";
    }
    // The closing bracket is left off, as in a file whose writing was cut short.
    QTest::newRow("truncated") << "articles.json"
                               << "[" + test::articleJson("a", "A", "2024-01-01T08:00:00.000");
    QTest::newRow("entry without dates")
        << "writing_entries.json" << QByteArray(R"([{"id":"e","title":"t","text":"x"}])");
}

// A file that cannot be read loads as empty, with one log line, and is kept aside (never
// overwritten) when the collection is saved for the first time.
void TestStoreCollections::unreadableCollection() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    test::StoreHarness h;
    writeBytes(h.file(file), content);
    test::LogCapture log;
    auto store = h.loaded();
    QVERIFY(store->records().empty() && store->articles().empty() &&
            store->writingEntries().empty());
    // The other two collections have no file at all. That is normal and logs nothing, so the
    // single line belongs to the damaged file.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines()[0].startsWith(QStringLiteral("无法读取 ") + file + QStringLiteral("：")),
             qPrintable(log.lines()[0]));
    // Loading leaves the damaged file in place, byte for byte; only a save may move it.
    QCOMPARE(readBytes(h.file(file)), content);

    // Every collection is saved, so whichever file the row names gets written over. Records are
    // saved twice, and the single copy expected below shows that the second save moves nothing
    // aside.
    store->addRecord(record("r", 1));
    store->saveArticle(article("a", "A"));
    store->createWritingEntry();
    store->addRecord(record("r2", 2));
    store->waitForPendingWrites();
    const QStringList copies = asideCopies(h.dataDir(), file);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readBytes(h.dataDir() + '/' + copies[0]), content);
    QCOMPARE(log.lines().size(), 2);
    QVERIFY(log.lines()[1].contains(copies[0]));
    for (const char* name : {"records.json", "articles.json", "writing_entries.json"})
        QVERIFY2(QJsonDocument::fromJson(readBytes(h.file(name))).isArray(), name);
}

// A JSON null counts as an empty list, not as damage: nothing is logged, and the save replaces the
// file without keeping a copy.
void TestStoreCollections::nullDocumentIsAnEmptyCollection() {
    test::StoreHarness h;
    writeBytes(h.file("records.json"), "null");
    test::LogCapture log;
    auto store = h.loaded();
    QVERIFY(store->records().empty());
    store->addRecord(record("r", 1));
    store->waitForPendingWrites();
    QVERIFY(log.lines().isEmpty());
    QVERIFY(asideCopies(h.dataDir(), "records.json").isEmpty());
}

void TestStoreCollections::oversizedFileIsKeptAsideUnread_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    // Well-formed files, so that anything read from them would show.
    const QByteArray padding(5000, ' ');
    QTest::newRow("records") << "records.json"
                             << "[" + test::recordJson("r", "2024-01-01T08:00:00.000") + "]" +
                                    padding;
    QTest::newRow("articles") << "articles.json"
                              << "[" + test::articleJson("a", "A", "2024-01-01T08:00:00.000") +
                                     "]" + padding;
    QTest::newRow("entries") << "writing_entries.json"
                             << "[" + test::entryJson("e", "2024-01-01T08:00:00.000") + "]" +
                                    padding;
    QTest::newRow("settings") << "settings.json"
                              << R"({"soundEnabled":false,"gameKind":"mole"})" + padding;
}

// A file larger than any the program writes is not read at all: it is logged, its collection
// (or the settings) starts empty, and it is kept aside, never overwritten, when saved.
void TestStoreCollections::oversizedFileIsKeptAsideUnread() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    test::StoreHarness h;
    // Has to be set before the store is made, since the limit matters while the files are loaded.
    h.setFileSizeLimit(4096);
    writeBytes(h.file(file), content);
    test::LogCapture log;
    auto store = h.loaded();
    QVERIFY(store->records().empty() && store->articles().empty() &&
            store->writingEntries().empty());
    // The defaults. The settings row says false and "mole", so either value appearing here would
    // mean the file had been read.
    QCOMPARE(store->soundEnabled(), true);
    QCOMPARE(store->gameKind(), QStringLiteral("falling"));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines()[0].startsWith(QStringLiteral("无法读取 ") + file + QStringLiteral("：")),
             qPrintable(log.lines()[0]));
    QCOMPARE(readBytes(h.file(file)), content);

    store->addRecord(record("r2", 2));
    store->saveArticle(article("a2", "A"));
    store->createWritingEntry(); // saves the settings too
    store->waitForPendingWrites();
    const QStringList copies = asideCopies(h.dataDir(), file);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readBytes(h.dataDir() + '/' + copies[0]), content);
    QCOMPARE(log.lines().size(), 2);
    QVERIFY(log.lines()[1].contains(copies[0]));
    // The new file is below the limit, so its size won't keep the next start from reading it.
    QVERIFY(readBytes(h.file(file)).size() < 4096);
}

// The limit is inclusive: a file of exactly that many bytes is read, and nothing is logged.
void TestStoreCollections::fileAtTheSizeLimitIsRead() {
    test::StoreHarness h;
    const QByteArray records = "[" + test::recordJson("r", "2024-01-01T08:00:00.000") + "]";
    h.setFileSizeLimit(records.size());
    writeBytes(h.file("records.json"), records);
    test::LogCapture log;
    auto store = h.loaded();
    QCOMPARE(ids(store->records()), QStringList{"r"});
    QVERIFY(log.lines().isEmpty());
}

// Opening a pipe would wait for a writer for ever, and the window would never fill.
void TestStoreCollections::pipeInPlaceOfAFileIsNotOpened() {
    test::StoreHarness h;
    // mkfifo() does not create parent folders, so the data folder has to exist first.
    QVERIFY(QDir().mkpath(h.dataDir()));
    QCOMPARE(::mkfifo(QFile::encodeName(h.file("records.json")).constData(), 0600), 0);
    test::LogCapture log;
    auto store = h.make();
    // The limit of five seconds turns a load that hangs into a failed check.
    QVERIFY(test::waitFor(store->load(), 5000));
    QCOMPARE(log.linesStartingWith(QStringLiteral("无法读取 records.json：")).size(), 1);
    store->addRecord(record("r", 1));
    store->waitForPendingWrites();
    // After the save an ordinary file stands where the pipe was, so reading it returns at once.
    QCOMPARE(ids(readBytes(h.file("records.json"))), QStringList{"r"});
}

// What a screen needs to tell the learner: which files could not be read, and where each is
// kept once a save has moved it aside.
void TestStoreCollections::unreadableFilesAreListed() {
    using File = AppStore::UnreadableFile;
    test::StoreHarness h;
    writeBytes(h.file("records.json"), "[damaged");
    writeBytes(h.file("articles.json"), "[]");
    writeBytes(h.file("settings.json"), "{damaged");
    auto store = h.make();
    // The spy has to be connected before load() starts, which is why the store is made and loaded
    // in separate steps here.
    QSignalSpy spy(store.get(), &AppStore::unreadableFilesChanged);
    QVERIFY(test::waitFor(store->load()));
    // Two damaged files, but one notification for the whole load.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(store->unreadableFiles(), (QList<File>{{"records.json", h.file("records.json")},
                                                    {"settings.json", h.file("settings.json")}}));

    // Saving the record moves the damaged records file aside. Neither call writes the settings, so
    // that file is still listed under its own path below.
    store->addRecord(record("r", 1));
    store->saveArticle(article("a", "A"));
    store->waitForPendingWrites();
    // The notification arrives through the event loop and may come after the write has ended, so
    // the check retries while events are processed.
    QTRY_COMPARE(spy.size(), 2);
    const QStringList copies = asideCopies(h.dataDir(), "records.json");
    QCOMPARE(copies.size(), 1);
    // For a file that was moved, the entry now gives the path of the copy, and its third value is
    // true.
    QCOMPARE(store->unreadableFiles(),
             (QList<File>{{"records.json", h.dataDir() + '/' + copies[0], true},
                          {"settings.json", h.file("settings.json")}}));

    // A file removed before it was saved over has nothing left to show.
    QFile::remove(h.file("settings.json"));
    store->setSoundEnabled(false);
    store->waitForPendingWrites();
    QTRY_COMPARE(spy.size(), 3);
    QCOMPARE(store->unreadableFiles().size(), 1);
    QCOMPARE(store->unreadableFiles()[0].fileName, QStringLiteral("records.json"));
}

void TestStoreCollections::articles() {
    test::StoreHarness h;
    auto store = h.loaded();
    QSignalSpy spy(store.get(), &AppStore::changed);
    store->saveArticle(article("a", "A"));
    store->saveArticle(article("b", "B"));
    store->saveArticle(article("a", "A2"));
    // An article with a known id is replaced where it stands, and a new one goes to the end:
    // saving "a" again does not move it behind "b".
    QCOMPARE(ids(store->articles()), (QStringList{"a", "b"}));
    QCOMPARE(store->articles()[0].title, QStringLiteral("A2"));
    store->deleteArticle("missing");
    store->deleteArticle("a");
    // Three saves and two deletions. Deleting an id that isn't there notifies as well.
    QCOMPARE(spy.size(), 5);
    QCOMPARE(ids(store->articles()), QStringList{"b"});
    store->waitForPendingWrites();
    QCOMPARE(ids(readBytes(h.file("articles.json"))), QStringList{"b"});
}

void TestStoreCollections::writingEntries() {
    test::StoreHarness h;
    auto store = h.loaded();
    QVERIFY(!store->activeWritingEntry());
    const WritingEntry first = store->createWritingEntry();
    // The id comes from the clock, so two entries created at the same microsecond would share one.
    // The test moves the clock on before creating the second.
    QCOMPARE(first.id, idFromMicros(h.clock().nowMicros()));
    QCOMPARE(first.createdAt, first.updatedAt);
    h.clock().advanceMs(5);
    const WritingEntry second = store->createWritingEntry();
    QCOMPARE(store->writingEntryID(), second.id);
    QCOMPARE(store->activeWritingEntry()->id, second.id);

    // A changed entry keeps its place until the next start sorts by updatedAt again.
    h.clock().advanceMs(5);
    store->saveWritingEntry(
        first.copyWith("新的内容", "标题", DateTime::fromMicros(h.clock().nowMicros())));
    QCOMPARE(ids(store->writingEntries()), (QStringList{second.id, first.id}));
    // An entry with an unknown id goes to the front, even though its time of 1 microsecond makes
    // it the oldest. It does not become active, because another entry already is.
    const WritingEntry outside{"other", "", "", DateTime::fromMicros(1), DateTime::fromMicros(1)};
    store->saveWritingEntry(outside);
    QCOMPARE(ids(store->writingEntries()), (QStringList{"other", second.id, first.id}));
    QCOMPARE(store->writingEntryID(), second.id);
    store->waitForPendingWrites();

    auto reloaded = h.loaded();
    // Now sorted by updatedAt: first was changed 10 ms after the start, second was created at 5
    // ms, and "other" is dated 1 microsecond.
    QCOMPARE(ids(reloaded->writingEntries()), (QStringList{first.id, second.id, "other"}));
    QCOMPARE(reloaded->writingEntries()[0].text, QStringLiteral("新的内容"));
    QCOMPARE(reloaded->writingEntryID(), second.id); // kept in the settings by createWritingEntry
}

void TestStoreCollections::deletingTheActiveEntry() {
    test::StoreHarness h;
    writeBytes(h.file("writing_entries.json"),
               "[" + test::entryJson("e1", "2024-01-01T08:00:00.000") + "," +
                   test::entryJson("e2", "2024-04-01T08:00:00.000") + "]");
    auto store = h.loaded();
    // Picks the older entry, so that the deletion has to hand the active role to the one that
    // remains.
    store->setWritingEntryID("e1");
    store->deleteWritingEntry("e1");
    QCOMPARE(store->writingEntryID(), QStringLiteral("e2"));
    store->deleteWritingEntry("e2");
    QCOMPARE(store->writingEntryID(), QString());
    QVERIFY(!store->activeWritingEntry());
    store->waitForPendingWrites();
    QCOMPARE(readBytes(h.file("writing_entries.json")), QByteArray("[]"));
    QCOMPARE(
        QJsonDocument::fromJson(readBytes(h.file("settings.json")))["writingEntryID"].toString(),
        QString());

    // Without a saved choice, an entry saved into an empty list becomes the active one.
    const WritingEntry e{"e3", "", "", DateTime::fromMicros(1), DateTime::fromMicros(1)};
    store->saveWritingEntry(e);
    QCOMPARE(store->writingEntryID(), QStringLiteral("e3"));
}

// The guiless main creates a QCoreApplication: no display is needed, yet there is an event loop
// for the queued notifications.
QTEST_GUILESS_MAIN(TestStoreCollections)
// A save that fails (here a folder stands where the file should be) is reported through the
// future and the store's list of failed saves; the record stays in memory, and the next save
// writes it after all.
void TestStoreCollections::failedSaveIsKnownAndRecovered() {
    test::StoreHarness h;
    auto store = h.loaded();
    // Made after loading, so the load itself meets no folder and the failure belongs to the save
    // alone.
    QVERIFY(QDir().mkpath(h.file("records.json")));
    QSignalSpy spy(store.get(), &AppStore::saveStateChanged);
    QFuture<Result<void>> saved = store->addRecord(record("1", 1'000));
    saved.waitForFinished();
    QVERIFY(!saved.result().ok());
    // waitForFinished() blocks without running the event loop, so the store's own state may change
    // a little after the future reports the failure.
    QTRY_COMPARE(spy.size(), 1);
    QVERIFY(store->hasUnsavedData());
    QCOMPARE(store->failedSaves().keys(), QStringList{"records.json"});
    QCOMPARE(store->records().size(), 1);

    QVERIFY(QDir(h.file("records.json")).removeRecursively());
    saved = store->addRecord(record("2", 2'000));
    saved.waitForFinished();
    QVERIFY(saved.result().ok());
    QTRY_COMPARE(spy.size(), 2);
    QVERIFY(!store->hasUnsavedData());
    // A save writes the whole collection, not just the new record, so record 1 reaches the disk
    // together with record 2.
    QCOMPARE(ids(readBytes(h.file("records.json"))), (QStringList{"2", "1"}));
}

// A disk that fills up: the save fails with the system's reason, the file already on disk stays
// whole, and once there is room again the next save writes every record.
void TestStoreCollections::fullDiskIsKnownAndRecovered() {
    test::StoreHarness h;
    // The small disk is set up on the data folder before the store is made, so that the store's
    // files land on it.
    test::SmallDisk disk(h.dataDir(), 256 * 1024);
    // Where such a disk can't be mounted the test is skipped with the reason, not failed.
    if (!disk.mounted())
        QSKIP(qPrintable(disk.error()));
    auto store = h.loaded();
    QFuture<Result<void>> saved = store->addRecord(record("1", 1'000));
    saved.waitForFinished();
    QVERIFY(saved.result().ok());

    QVERIFY(disk.fill());
    saved = store->addRecord(record("2", 2'000));
    saved.waitForFinished();
    QVERIFY(!saved.result().ok());
    QTRY_VERIFY(store->hasUnsavedData());
    const QString why = store->failedSaves().value(QStringLiteral("records.json"));
    // Looks for one word of the system's message, such as "No space left on device", and ignores
    // case.
    QVERIFY2(why.contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(why));
    // The failed save has not cut short or replaced the earlier file: it still holds record 1,
    // while memory holds both.
    QCOMPARE(ids(readBytes(h.file("records.json"))), QStringList{"1"});
    QCOMPARE(store->records().size(), 2);

    disk.release();
    // Making room does not trigger a save in this test; adding record 3 does, and it brings the
    // missed record 2 along.
    saved = store->addRecord(record("3", 3'000));
    saved.waitForFinished();
    QVERIFY(saved.result().ok());
    QTRY_VERIFY(!store->hasUnsavedData());
    QCOMPARE(ids(readBytes(h.file("records.json"))), (QStringList{"3", "2", "1"}));
    store.reset(); // its writes are done before the disk goes
}

#include "tst_store_collections.moc"
