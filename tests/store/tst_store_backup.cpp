/*
 * Checks how AppStore takes in and gives out whole sets of user data: exporting and merging
 * backups, reading damaged files again, and the one-time import from the legacy folders. A test
 * usually writes JSON into its own harness folder, loads a store from it, acts, and compares the
 * lists in memory with the files on disk. Imports and retries come back as futures that are waited
 * for before their result is read. Writes finish later still, so files are read only after
 * waitForPendingWrites() wherever the store may be saving.
 */
#include "base/bundle_identifier.h"
#include "store/app_store.h"
#include "store/user_data_lists.h"
#include "support/store_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
// Keeps the order of the list, so a comparison of ids checks sorting and position as well as
// membership.
template <class List> QStringList ids(const List& items) {
    QStringList out;
    for (const auto& item : items)
        out << item.id;
    return out;
}

// Joins the pieces as raw text without parsing them, so a test can pass an element that is broken
// JSON and have it arrive unchanged.
QByteArray array(std::initializer_list<QByteArray> items) {
    QByteArrayList list(items);
    return "[" + list.join(",") + "]";
}

// Pastes the three lists in as they are, valid or not. The compact spelling "version":1 matters:
// rows of the invalid backup test find it with replace(), and with a space in it they would alter
// nothing and test a valid backup.
QByteArray backup(const QByteArray& records, const QByteArray& articles,
                  const QByteArray& entries) {
    return R"({"format":"keyquill-user-data","version":1,"records":)" + records +
           R"(,"articles":)" + articles + R"(,"writingEntries":)" + entries + "}";
}

// In rising order, t1 < t2 < t3. The seeded items use t2, which leaves one time on either side for
// an older or a newer copy.
const QByteArray t1 = "2024-01-01T08:00:00.000";
const QByteArray t2 = "2024-02-01T08:00:00.000";
const QByteArray t3 = "2024-03-01T08:00:00.000";

// A store holding record "r1", article "Art" (updated t2) and entry "e1" (updated t2).
std::unique_ptr<AppStore> seeded(test::StoreHarness& h) {
    // The files have to be in place before loaded(), which reads them. They are written compactly,
    // unlike the store's own indented output, so a rewritten file differs in its bytes.
    writeBytes(h.file("records.json"), array({test::recordJson("r1", t2)}));
    writeBytes(h.file("articles.json"), array({test::articleJson("Art", "原来", t2)}));
    writeBytes(h.file("writing_entries.json"), array({test::entryJson("e1", t2)}));
    return h.loaded();
}

QString legacyBase(const QString& home) {
    return home + "/Library/Application Support";
}
// Has one level more than secondCandidate, the bundle identifier. When both folders hold settings,
// the legacy tests expect the ones from here.
QString firstCandidate(const QString& home) {
    return legacyBase(home) + "/" + bundleIdentifier() + "/KeyQuill";
}
QString secondCandidate(const QString& home) {
    return legacyBase(home) + "/KeyQuill";
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. Each test makes its own harness, so none depends on the order of the
// slots.
class TestStoreBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportOfAnEmptyStore();
    void exportIsTheWholeDocumentIndented_data();
    void exportIsTheWholeDocumentIndented();
    void exportImportRoundTripAndRepeat();
    void mergeRules();
    void invalidBackupChangesNothing_data();
    void invalidBackupChangesNothing();
    void failedWriteKeepsTheMergedData();
    void bigImportLeavesTheEventLoopRunning();
    void storeGoneDuringAnImportLandsNothing();
    void damagedCollectionReadsElementByElement_data();
    void damagedCollectionReadsElementByElement();
    void retryMergesWhatReadsAndKeepsTheRest();
    void retryOfAWholeCopyRemovesIt();
    void legacyImportFromBothFolders();
    void legacyImportSkipsTheDataFolderItself();
    void legacyImportIsRetriedAfterAFailure_data();
    void legacyImportIsRetriedAfterAFailure();
};

void TestStoreBackup::exportOfAnEmptyStore() {
    test::StoreHarness h;
    auto store = h.loaded();
    // Compared byte for byte: the order of the members, the two-space indent, empty lists as [] on
    // one line and no line break at the end.
    QCOMPARE(store->exportUserData(), QByteArrayLiteral(R"({
  "format": "keyquill-user-data",
  "version": 1,
  "records": [],
  "articles": [],
  "writingEntries": []
})"));
}

// The backup is written one item at a time; its text must be what a document of the whole
// backup, indented by two spaces, would be.
void TestStoreBackup::exportIsTheWholeDocumentIndented_data() {
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QByteArray>("articles");
    QTest::addColumn<QByteArray>("entries");
    // Newest first, which is the order the store keeps its records in after loading.
    QTest::newRow("only records") << array({test::recordJson("r1", t2), test::recordJson("r0", t1)})
                                  << QByteArray("[]") << QByteArray("[]");
    QTest::newRow("one of each") << array({test::recordJson("r1", t2)})
                                 << array({test::articleJson("Art", "原来", t2)})
                                 << array({test::entryJson("e1", t2)});
    QTest::newRow("quotes, line breaks and a backslash in the text")
        << QByteArray("[]")
        << array({test::articleJson("a1", R"(第一行\n“引号”\"\\ 第二行)", t3),
                  test::articleJson("a2", "二", t1)})
        << array({test::entryJson("e1", t1), test::entryJson("e2", t3)});
}

void TestStoreBackup::exportIsTheWholeDocumentIndented() {
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, articles);
    QFETCH(QByteArray, entries);
    test::StoreHarness h;
    writeBytes(h.file("records.json"), records);
    writeBytes(h.file("articles.json"), articles);
    writeBytes(h.file("writing_entries.json"), entries);
    auto store = h.loaded();

    // ordered_json keeps members in the order they are added; plain nlohmann::json would sort them
    // by name and the text would differ. The expected lists come from the store and not from the
    // input, because loading may reorder them: e1 (t1) and e2 (t3) come back as e2, e1.
    nlohmann::ordered_json whole;
    whole["format"] = "keyquill-user-data";
    whole["version"] = 1;
    // Starts from an explicit array, since a default-made value is null and an empty list would be
    // dumped as null instead of [].
    const auto arrayOf = [](const auto& items) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : items)
            out.push_back(item.toJson());
        return out;
    };
    whole["records"] = arrayOf(store->records());
    whole["articles"] = arrayOf(store->articles());
    whole["writingEntries"] = arrayOf(store->writingEntries());
    const QByteArray expected = QByteArray::fromStdString(whole.dump(2));

    QCOMPARE(store->exportUserData(), expected);
    // The background export must give the same bytes as the direct one, although it is delivered
    // through a future.
    QFuture<QByteArray> background = store->exportUserDataInBackground();
    QVERIFY(test::waitFor(background));
    QCOMPARE(background.result(), expected);
}

void TestStoreBackup::exportImportRoundTripAndRepeat() {
    test::StoreHarness from;
    auto source = seeded(from);
    const QByteArray text = source->exportUserData();

    // A second harness with an empty folder, so whatever the target holds afterwards can only have
    // come from the backup text.
    test::StoreHarness to;
    auto target = to.loaded();
    QSignalSpy spy(target.get(), &AppStore::changed);
    auto first = target->importUserData(text);
    QVERIFY(test::waitFor(first));
    QVERIFY2(first.result().ok(), qPrintable(first.result().error()));
    // One signal for the whole merge, not one for each of the three collections.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(target->records(), source->records());
    QCOMPARE(target->articles(), source->articles());
    QCOMPARE(target->writingEntries(), source->writingEntries());
    // The files are compared as parsed JSON, because the source files are still the compact seeds
    // while the target files were written indented by the store.
    target->waitForPendingWrites();
    for (const char* name : {"records.json", "articles.json", "writing_entries.json"})
        QCOMPARE(QJsonDocument::fromJson(readBytes(to.file(name))),
                 QJsonDocument::fromJson(readBytes(from.file(name))));

    // Importing the same text again finds every id present with an equal date, so no list grows or
    // changes. The merge still succeeds and still emits changed, which brings the count to 2.
    auto second = target->importUserData(text);
    QVERIFY(test::waitFor(second));
    QVERIFY(second.result().ok());
    QCOMPARE(spy.size(), 2);
    QCOMPARE(target->records(), source->records());
    QCOMPARE(target->articles(), source->articles());
    QCOMPARE(target->writingEntries(), source->writingEntries());
}

void TestStoreBackup::mergeRules() {
    test::StoreHarness h;
    auto store = seeded(h);
    // Has the same update time, t2, as the imported "KEEP", to test the tie. It goes in after the
    // seeded "Art", so the list is Art, keep before the merge.
    store->saveArticle(CustomArticle{"keep", "旧", "x", DateTime::fromMicros(1),
                                     *DateTime::parse(QString::fromUtf8(t2))});

    // Set against the seeds: r1 is already there and its speed of 999 is dropped; r0 (t1) and r9
    // (t3) are new and go on either side of r1 (t2). "art" (t3) beats Art (t2), "KEEP" (t2) only
    // ties with keep, and "new" goes to the end although it is the oldest. "E1" (t1) loses to e1
    // (t2), and e9 (t3) is new.
    const QByteArray text =
        backup(array({test::recordJson("r1", t2, "words", "999"), test::recordJson("r0", t1),
                      test::recordJson("r9", t3)}),
               array({test::articleJson("art", "更新", t3), test::articleJson("KEEP", "同时", t2),
                      test::articleJson("new", "新", t1)}),
               array({test::entryJson("E1", t1), test::entryJson("e9", t3)}));
    auto merged = store->importUserData(text);
    QVERIFY(test::waitFor(merged));
    QVERIFY(merged.result().ok());

    // Records never change through a merge; new ones are sorted in by date.
    QCOMPARE(ids(store->records()), (QStringList{"r9", "r1", "r0"}));
    // Index 1 is r1. 100 is the speed recordJson gives when none is passed, so the seeded record
    // has survived.
    QCOMPARE(store->records()[1].speed, 100.0);
    // Article ids match without regard to case; only a strictly newer copy wins, and keeps
    // its own spelling of the id and the old position.
    QCOMPARE(ids(store->articles()), (QStringList{"art", "keep", "new"}));
    QCOMPARE(store->articles()[0].title, QStringLiteral("更新"));
    QCOMPARE(store->articles()[1].title, QStringLiteral("旧"));
    // Entry ids match without regard to case too; otherwise E1 would be here as a third entry.
    QCOMPARE(ids(store->writingEntries()), (QStringList{"e9", "e1"}));
    store->waitForPendingWrites();
    // The file must show the replaced article in its old first place with the new spelling of the
    // id, just as the list in memory does.
    const auto saved = QJsonDocument::fromJson(readBytes(h.file("articles.json"))).array();
    QCOMPARE(saved[0].toObject()["id"].toString(), QStringLiteral("art"));
}

// Each row has the exact error text. What is not a backup at all, or not valid JSON, gets the
// general message; a well-formed backup with a wrong part gets one that names the part.
void TestStoreBackup::invalidBackupChangesNothing_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const QString unrecognised = QStringLiteral("无法识别备份文件");
    // A sound record that the seeded store lacks, so a backup that was merged in part before being
    // refused would show up as r5.
    const QByteArray ok = array({test::recordJson("r5", t3)});
    QTest::newRow("not json") << QByteArray("{\"format\":") << unrecognised;
    QTest::newRow("an array") << QByteArray("[]") << unrecognised;
    QTest::newRow("no format")
        << QByteArray(R"({"version":1,"records":[],"articles":[],"writingEntries":[]})")
        << unrecognised;
    QTest::newRow("other format")
        << QByteArray(backup(ok, "[]", "[]")).replace("keyquill-user-data", "x") << unrecognised;
    QTest::newRow("version 2")
        << QByteArray(backup(ok, "[]", "[]")).replace("\"version\":1", "\"version\":2")
        << unrecognised;
    // The version has to be the number 1; the text "1" is not converted.
    QTest::newRow("version as text")
        << QByteArray(backup(ok, "[]", "[]")).replace("\"version\":1", "\"version\":\"1\"")
        << unrecognised;
    // Format and version are right here, so the error can name the missing list instead of giving
    // the general message.
    QTest::newRow("no writingEntries")
        << QByteArray(R"({"format":"keyquill-user-data","version":1,"records":)" + ok +
                      R"(,"articles":[]})")
        << "writingEntries: missing";
    QTest::newRow("articles not a list")
        << backup(ok, "{}", "[]") << "articles: expected a list, found an object";
    // r6 at index 0 is sound and r7 at index 1 is not. The error gives the index and the member,
    // and r6 must not be merged either.
    QTest::newRow("one bad record")
        << backup(array({test::recordJson("r6", t3), test::recordJson("r7", t3, "typing")}), "[]",
                  "[]")
        << "records[1].mode: unknown mode \"typing\"";
    // Read element by element, the backup is still refused as a whole for what is not JSON,
    // wherever it is, even after an element that does not decode.
    QTest::newRow("bad record, then broken JSON")
        << backup(array({test::recordJson("r7", t3, "typing"), "{\"id\":}"}), "[]", "[]")
        << unrecognised;
    // Built by hand, since array() puts commas only between elements and cannot produce one before
    // the bracket.
    QTest::newRow("comma before the bracket")
        << backup("[" + test::recordJson("r6", t3) + ",]", "[]", "[]") << unrecognised;
    QTest::newRow("text after the object") << backup(ok, "[]", "[]") + "x" << unrecognised;
    QTest::newRow("mismatched brackets") << backup("[{]", "[]", "[]") << unrecognised;
    // "x" is not a member the backup needs, but its value is still checked: [1 2] lacks a comma,
    // so the whole text is refused.
    QTest::newRow("broken unknown member")
        << QByteArray(backup(ok, "[]", "[]")).replace("\"version\":1", "\"version\":1,\"x\":[1 2]")
        << unrecognised;
}

void TestStoreBackup::invalidBackupChangesNothing() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    test::StoreHarness h;
    auto store = seeded(h);
    // A copy, not a reference into the store, so it still holds the old list if the import changes
    // anything.
    const auto records = store->records();
    const QByteArray recordsFile = readBytes(h.file("records.json"));
    QSignalSpy spy(store.get(), &AppStore::changed);
    auto result = store->importUserData(text);
    QVERIFY(test::waitFor(result));
    QVERIFY(!result.result().ok());
    QCOMPARE(result.result().error(), error);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(store->records(), records);
    // Lets a write that should not have been started reach the disk before the bytes are compared.
    // Even a save of the same records would show, because the seed is compact and the store writes
    // indented.
    store->waitForPendingWrites();
    QCOMPARE(readBytes(h.file("records.json")), recordsFile);
}

void TestStoreBackup::failedWriteKeepsTheMergedData() {
    test::StoreHarness h;
    auto store = seeded(h);
    // The file has to go before a folder of that name can take its place. r1 has been loaded
    // already, so only the disk loses it.
    QFile::remove(h.file("records.json"));
    writeBytes(h.file("records.json/blocker"), "x"); // a folder: the rename fails
    test::LogCapture log;
    QSignalSpy spy(store.get(), &AppStore::changed);
    auto result = store->importUserData(backup(array({test::recordJson("r5", t3)}),
                                               array({test::articleJson("a5", "五", t3)}), "[]"));
    QVERIFY(test::waitFor(result));
    QVERIFY(!result.result().ok());
    QVERIFY(!result.result().error().isEmpty());
    // The future reports a failure, yet changed is emitted and r5 is in the list: the merge holds
    // in memory even when saving it does not work.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(ids(store->records()), (QStringList{"r5", "r1"}));
    QCOMPARE(log.linesStartingWith("无法保存 records.json：").size(), 1);
    // The collections are saved separately, so the blocked records file does not keep the articles
    // from being written: the seeded Art and the new a5 make 2.
    QCOMPARE(QJsonDocument::fromJson(readBytes(h.file("articles.json"))).array().size(), 2);

    // Without a data folder a merge fails at once.
    test::StoreHarness memoryOnly;
    // loaded() takes the folder in which the data folder is made. Here that is an ordinary file,
    // so no data folder can be created and the store runs in memory only.
    writeBytes(memoryOnly.root() + "/file", "x");
    auto unloaded = memoryOnly.loaded(memoryOnly.root() + "/file");
    // Even an empty backup, with nothing to save, is refused.
    auto refused = unloaded->importUserData(backup("[]", "[]", "[]"));
    QVERIFY(test::waitFor(refused));
    QCOMPARE(refused.result().error(), QStringLiteral("用户数据目录不可用"));
}

namespace {
// A backup of `count` records, one a minute.
QByteArray bigBackup(int count) {
    QByteArrayList records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        // i counts minutes: 1440 make a day and 40320 a month of 28 days, a length every month
        // has, so no date is invalid. For i = 41825 the minute is 05, the hour 01, the day 29 % 28
        // + 1 = 02 and the month 1 + 1 = 02, giving 2023-02-02T01:05. Dates repeat only after 12 *
        // 40320 = 483840 records.
        const QByteArray minute = QByteArray::number(i % 60).rightJustified(2, '0');
        const QByteArray hour = QByteArray::number(i / 60 % 24).rightJustified(2, '0');
        const QByteArray day = QByteArray::number(i / 1440 % 28 + 1).rightJustified(2, '0');
        records << test::recordJson(
            "big-" + QByteArray::number(i),
            "2023-" + QByteArray::number(i / 40320 % 12 + 1).rightJustified(2, '0') + "-" + day +
                "T" + hour + ":" + minute + ":00.000");
    }
    return backup("[" + records.join(",\n") + "]", "[]", "[]");
}
} // namespace

// The backup is read and merged on a worker: the UI thread's timers keep firing meanwhile, a
// second import and a clear are refused while it runs, and the result is complete.
void TestStoreBackup::bigImportLeavesTheEventLoopRunning() {
    test::StoreHarness h;
    auto store = seeded(h);
    const int count = 100'000;
    const QByteArray text = bigBackup(count);
    // Counts both edges of the busy state: 1 once the import has begun, 2 when it is over.
    QSignalSpy busy(store.get(), &AppStore::importingChanged);

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Fires about every millisecond, but only while the event loop runs, so ticks stays at 0 if
    // the import blocks this thread.
    ticker.start(1);
    auto imported = store->importUserData(text);
    QVERIFY(store->isImporting());
    QCOMPARE(busy.size(), 1);

    // A refused import returns a future that is already finished, so its error can be read without
    // waiting.
    auto second = store->importUserData(backup(array({test::recordJson("r9", t3)}), "[]", "[]"));
    QVERIFY(second.isFinished());
    QCOMPARE(second.result().error(), AppStore::importBusyMessage());
    // The seeded r1 is still there afterwards, which shows that the clear was ignored and not put
    // off until later.
    store->clearRecords();
    QCOMPARE(store->records().size(), 1);

    QVERIFY(test::waitFor(imported, 120000));
    ticker.stop();
    QVERIFY2(imported.result().ok(), qPrintable(imported.result().error()));
    QVERIFY(!store->isImporting());
    // Still 2: the refused second import did not switch the busy state itself.
    QCOMPARE(busy.size(), 2);
    // Not a timing: only that the loop ran while the worker did the reading.
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QCOMPARE(store->records().size(), count + 1);
    // The refused backup was dropped, not queued to run after the first one.
    QVERIFY(!ids(store->records()).contains("r9"));
    QCOMPARE(store->records().front().id, QStringLiteral("r1")); // 2024 is the newest
    store->waitForPendingWrites();
    QCOMPARE(QJsonDocument::fromJson(readBytes(h.file("records.json"))).array().size(), count + 1);
}

// Quitting while the worker still reads: the store goes, the worker stops, and the files are as
// they were.
void TestStoreBackup::storeGoneDuringAnImportLandsNothing() {
    test::StoreHarness h;
    auto store = seeded(h);
    const QByteArray before = readBytes(h.file("records.json"));
    auto imported = store->importUserData(bigBackup(50'000));
    // Destroys the store while its import is under way. From here on the worker has no store to
    // deliver to.
    store.reset();
    // The order matters: first the worker has to end, then the events it may have queued for this
    // thread are run. Checking sooner could miss a result that lands late.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(readBytes(h.file("records.json")), before);
    // A save that was broken off would leave a .save-* folder behind. QDir::Hidden is needed
    // because names that start with a dot are not listed otherwise.
    QVERIFY(QDir(h.dataDir()).entryList({".save-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    auto again = h.loaded();
    QCOMPARE(ids(again->records()), QStringList{"r1"});
}

// damaged counts the pieces that gave no record, and unreadable says whether the text as a whole
// was refused with an error. The expected ids are in the order of the text: r1 comes before r2
// although it is older, so nothing is sorted at this stage.
void TestStoreBackup::damagedCollectionReadsElementByElement_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<int>("damaged");
    QTest::addColumn<bool>("unreadable");
    const QByteArray r1 = test::recordJson("r1", t1), r2 = test::recordJson("r2", t2),
                     r3 = test::recordJson("r3", t3);
    // Laid out as the program writes: one element starts on each line.
    const auto lines = [](std::initializer_list<QByteArray> items) {
        return "[\n  " + QByteArrayList(items).join(",\n  ") + "\n]";
    };
    QTest::newRow("sound") << lines({r1, r2}) << QStringList{"r1", "r2"} << 0 << false;
    QTest::newRow("one that does not decode")
        << array({r1, test::recordJson("r2", t2, "typing"), r3}) << QStringList{"r1", "r3"} << 1
        << false;
    QTest::newRow("one that is not JSON")
        << array({r1, R"({"id": ,"x":1})", r3}) << QStringList{"r1", "r3"} << 1 << false;
    // null is valid JSON but not a record, so it counts as damaged instead of being skipped
    // silently.
    QTest::newRow("null element") << array({r1, "null"}) << QStringList{"r1"} << 1 << false;
    // Only the first 40 bytes of r2 are left; the torn piece counts as one damaged element.
    QTest::newRow("cut off in an element")
        << "[" + r1 + "," + r2.left(40) << QStringList{"r1"} << 1 << false;
    // Both elements are complete and only the bracket is gone, so nothing counts as damaged.
    // retryOfAWholeCopyRemovesIt builds on this case.
    QTest::newRow("cut off before the bracket")
        << "[" + r1 + "," + r2 << QStringList{"r1", "r2"} << 0 << false;
    // Without its closing quote the id runs on into the text after it, and the quotes pair up
    // wrongly from there. The damage has to end with r2, so that r3 on the next line is still
    // read.
    QTest::newRow("lost quote") << lines({r1, QByteArray(r2).replace(R"("r2",)", R"("r2,)"), r3})
                                << QStringList{"r1", "r3"} << 1 << false;
    // Bytes 30 to 54 of r2 become zeros and the rest follows from byte 55, so the length is
    // unchanged: 30 + 25 = 55.
    QTest::newRow("zeroed bytes") << lines(
                                         {r1, r2.left(30) + QByteArray(25, '\0') + r2.mid(55), r3})
                                  << QStringList{"r1", "r3"} << 1 << false;
    // The stray text counts as one damaged piece but costs neither neighbour.
    QTest::newRow("garbage between")
        << lines({r1 + " xx", r2}) << QStringList{"r1", "r2"} << 1 << false;
    // An object is not searched for a list inside it. As no elements were looked at, damaged stays
    // 0 and only the error tells of the problem.
    QTest::newRow("not a list") << QByteArray(R"({"records":[]})") << QStringList{} << 0 << true;
    QTest::newRow("empty") << QByteArray() << QStringList{} << 0 << true;
}

void TestStoreBackup::damagedCollectionReadsElementByElement() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, read);
    QFETCH(int, damaged);
    QFETCH(bool, unreadable);
    const RecoveredCollection found = recoverCollectionBytes(text, QStringLiteral("records.json"));
    QCOMPARE(ids(found.lists.records), read);
    QCOMPARE(found.damaged, damaged);
    QCOMPARE(!found.error.isEmpty(), unreadable);
}

// A records file that cannot be read at start is kept aside at the first save; reading it again
// merges the records that read cleanly (the one the store already has is not doubled), counts the
// rest, keeps the copy and stops offering it.
void TestStoreBackup::retryMergesWhatReadsAndKeepsTheRest() {
    test::StoreHarness h;
    // Four elements: old1 and again are sound, bad has an unknown mode and the last is cut off in
    // its id. That gives 2 recovered and 2 damaged below.
    const QByteArray damaged = "[\n  " + test::recordJson("old1", t1) + ",\n  " +
                               test::recordJson("bad", t1, "typing") + ",\n  " +
                               test::recordJson("again", t2) + ",\n  {\"id\": \"cut";
    writeBytes(h.file("records.json"), damaged);
    auto store = h.loaded();
    // Loading at start is all or nothing: the two sound records are not shown until the file is
    // read again.
    QVERIFY(store->records().isEmpty());
    QCOMPARE(store->unreadableFiles().size(), 1);
    QVERIFY(AppStore::canRetry(store->unreadableFiles()[0]));

    // Shares its id with a record in the damaged file but has another date and speed (t3 and 7
    // against t2 and 100), so the check below can tell which copy was kept.
    PracticeRecord again;
    again.id = QStringLiteral("again");
    again.date = *DateTime::parse(QString::fromUtf8(t3));
    again.speed = 7;
    QVERIFY(test::waitFor(store->addRecord(again))); // the save keeps the damaged file aside
    QTRY_VERIFY(store->unreadableFiles()[0].movedAside);
    // Read only after the move, because the entry's path then names the copy and no longer
    // records.json.
    const QString copy = store->unreadableFiles()[0].path;
    QCOMPARE(readBytes(copy), damaged);

    QSignalSpy listed(store.get(), &AppStore::unreadableFilesChanged);
    auto retried = store->retryCopy(copy);
    // Reading a copy again uses the same busy state as importing a backup.
    QVERIFY(store->isImporting());
    QVERIFY(test::waitFor(retried));
    // QVERIFY2 may evaluate its message even when the check passes, so error() is asked only of a
    // failed result.
    QVERIFY2(retried.result().ok(),
             qPrintable(retried.result().ok() ? QString() : retried.result().error()));
    const AppStore::RetryOutcome outcome = retried.result().value();
    // Counts the elements that read cleanly, not the records added: "again" is one of the 2
    // although the store kept its own.
    QCOMPARE(outcome.recovered, 2);
    QCOMPARE(outcome.damaged, 2);
    QCOMPARE(outcome.keptAt, copy);
    QCOMPARE(ids(store->records()), (QStringList{"again", "old1"}));
    QCOMPARE(store->records()[0].speed, 7.0); // the store's own copy wins
    QVERIFY(listed.size() >= 1);
    QVERIFY(!AppStore::canRetry(store->unreadableFiles()[0]));
    QCOMPARE(readBytes(copy), damaged);
    store->waitForPendingWrites();
    QCOMPARE(QJsonDocument::fromJson(readBytes(h.file("records.json"))).array().size(), 2);

    // It is not offered again.
    auto twice = store->retryCopy(copy);
    QVERIFY(test::waitFor(twice));
    QVERIFY(!twice.result().ok());
}

// A copy whose every element reads (only its end was lost) is merged whole and not kept; one
// still in the data folder is then simply replaced by the save.
void TestStoreBackup::retryOfAWholeCopyRemovesIt() {
    // The first pass reads a copy that a save has moved aside, the second the damaged file still
    // in its place.
    for (const bool saveFirst : {true, false}) {
        test::StoreHarness h;
        writeBytes(h.file("records.json"),
                   "[" + test::recordJson("a", t1) + "," + test::recordJson("b", t2));
        auto store = h.loaded();
        QCOMPARE(store->unreadableFiles().size(), 1);
        if (saveFirst) {
            // Any save of the records moves the damaged file aside. Clearing does it without
            // adding a record that would show in the merged list.
            store->clearRecords();
            QTRY_VERIFY(store->unreadableFiles()[0].movedAside);
        }
        const QString copy = store->unreadableFiles()[0].path;
        auto retried = store->retryCopy(copy);
        QVERIFY(test::waitFor(retried));
        QVERIFY2(retried.result().ok(),
                 qPrintable(retried.result().ok() ? QString() : retried.result().error()));
        QCOMPARE(retried.result().value().damaged, 0);
        QVERIFY(retried.result().value().keptAt.isEmpty());
        QVERIFY(store->unreadableFiles().isEmpty());
        QCOMPARE(ids(store->records()), (QStringList{"b", "a"}));
        store->waitForPendingWrites();
        // Runs what the writes have queued for this thread, so a late update that listed the file
        // again would be caught.
        QCoreApplication::processEvents();
        QVERIFY(store->unreadableFiles().isEmpty());
        // Covers both passes: the copy moved aside is gone, and the file still in place was
        // replaced without a copy being made of it.
        QVERIFY2(QDir(h.dataDir()).entryList({"records.json.unreadable-*"}).isEmpty(),
                 qPrintable(QDir(h.dataDir()).entryList().join(' ')));
        QCOMPARE(QJsonDocument::fromJson(readBytes(h.file("records.json"))).array().size(), 2);
    }
}

void TestStoreBackup::legacyImportFromBothFolders() {
    test::StoreHarness h;
    QTemporaryDir home;
    // Set before loading, since the store asks the host for the home folder while it loads.
    h.host().setHome(home.path());
    const QString first = firstCandidate(home.path());
    const QString second = secondCandidate(home.path());
    writeBytes(first + "/records.json", array({test::recordJson("r1", t1)}));
    // a1 and A1 are one article, as ids match without regard to case. Of the two files in this
    // folder the newer copy (t2) wins, with its own spelling.
    writeBytes(first + "/articles.json", array({test::articleJson("a1", "旧的", t1)}));
    writeBytes(first + "/custom_articles.json", array({test::articleJson("A1", "新的", t2)}));
    writeBytes(second + "/records.json", array({test::recordJson("r2", t2)}));
    writeBytes(second + "/writing_entries.json", array({test::entryJson("e2", t2)}));
    // Settings are not merged: the first folder's replace these, so "light" must not show up,
    // whichever file was written first.
    writeBytes(second + "/settings.json", R"({"appearanceMode":"light"})");
    writeBytes(first + "/settings.json", R"({"appearanceMode":"dark","future":{"list":[1,2.5]}})");

    test::LogCapture log;
    auto store = h.loaded();
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
    QCOMPARE(ids(store->records()), (QStringList{"r2", "r1"}));
    QCOMPARE(ids(store->articles()), QStringList{"A1"});
    QCOMPARE(store->articles()[0].title, QStringLiteral("新的"));
    QCOMPARE(store->writingEntryID(), QStringLiteral("e2"));
    QCOMPARE(store->appearanceMode(), QStringLiteral("dark"));
    // Compares the whole object, so the nested "future" member has to come across unchanged too.
    QCOMPARE(QJsonDocument::fromJson(readBytes(h.file("settings.json"))).object(),
             QJsonDocument::fromJson(readBytes(first + "/settings.json")).object());
    QVERIFY(QFile::exists(h.file(".legacy-import-v1")));

    // Done once: the next start neither asks the host nor imports again.
    h.host().setFailure("asked twice");
    auto again = h.loaded();
    QCOMPARE(h.host().homeAsks(), 1);
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(again->records().size(), 2);
}

void TestStoreBackup::legacyImportSkipsTheDataFolderItself() {
    test::StoreHarness h;
    QTemporaryDir home;
    h.host().setHome(home.path());
    const QString first = firstCandidate(home.path());
    writeBytes(first + "/records.json", array({test::recordJson("r1", t1)}));
    writeBytes(secondCandidate(home.path()) + "/records.json", array({test::recordJson("r2", t2)}));
    // The data folder already has settings: they are not replaced.
    writeBytes(first + "/settings.json", R"({"appearanceMode":"dark"})");
    writeBytes(secondCandidate(home.path()) + "/settings.json", R"({"appearanceMode":"light"})");

    // The store adds KeyQuill to the folder it is given, so its data folder is the first candidate
    // itself. r1 is then its own data and only r2 is imported; importing from the folder into
    // itself must not happen.
    auto store = h.loaded(legacyBase(home.path()) + "/" + bundleIdentifier());
    QCOMPARE(store->dataDirectory(), std::optional(first));
    QCOMPARE(ids(store->records()), (QStringList{"r2", "r1"}));
    QCOMPARE(store->appearanceMode(), QStringLiteral("dark"));
    QVERIFY(QFile::exists(first + "/.legacy-import-v1"));
}

void TestStoreBackup::legacyImportIsRetriedAfterAFailure_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("logged");
    // Having no home folder is not an error: nothing is logged, but the import is not marked as
    // done either.
    QTest::newRow("no home") << 0 << QString();
    QTest::newRow("host failure") << 1 << QStringLiteral("旧版数据导入未完成：lookup failed");
    // The index is the place in the damaged file itself, which has a single element.
    QTest::newRow("damaged legacy file")
        << 2 << QStringLiteral("旧版数据导入未完成：[0].mode: unknown mode \"typing\"");
    QTest::newRow("damaged legacy settings") << 3 << QStringLiteral("旧版数据导入未完成：");
    QTest::newRow("call dropped") << 4
                                  << QStringLiteral(
                                         "旧版数据导入未完成：the host dropped the call");
    QTest::newRow("no host") << 5
                             << QStringLiteral(
                                    "旧版数据导入未完成：no host serves the user's data");
}

void TestStoreBackup::legacyImportIsRetriedAfterAFailure() {
    QFETCH(int, failure);
    QFETCH(QString, logged);
    test::StoreHarness h;
    QTemporaryDir home;
    const QString first = firstCandidate(home.path());
    writeBytes(first + "/records.json", array({test::recordJson("r1", t1)}));
    if (failure == 0)
        h.host().setHome(std::nullopt);
    if (failure == 1)
        h.host().setFailure("lookup failed");
    // From 2 on the home folder is known, so that only the cause named by the row stops the
    // import: a bad record (2), bad settings (3), a dropped call (4) or no host at all (5).
    if (failure >= 2)
        h.host().setHome(home.path());
    if (failure == 2)
        writeBytes(secondCandidate(home.path()) + "/records.json",
                   array({test::recordJson("r2", t2, "typing")}));
    if (failure == 3)
        writeBytes(first + "/settings.json", "{oops");
    if (failure == 4)
        h.host().setDropped();
    h.setHostPresent(failure != 5);

    test::LogCapture log;
    auto store = h.loaded();
    // The marker is what stops further imports, so leaving it out is what makes the next start try
    // again.
    QVERIFY(!QFile::exists(h.file(".legacy-import-v1")));
    if (logged.isEmpty()) {
        QVERIFY(log.lines().isEmpty());
    } else {
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines()[0].startsWith(logged), qPrintable(log.lines()[0]));
    }
    QVERIFY(!QFile::exists(h.file("settings.json")));

    // The next start tries again and succeeds once the cause is gone.
    QFile::remove(secondCandidate(home.path()) + "/records.json");
    QFile::remove(first + "/settings.json");
    // The only call here that can undo setFailure() and setDropped(); those rows rely on it to
    // make the host answer again.
    h.host().setHome(home.path());
    h.setHostPresent(true);
    auto retried = h.loaded();
    // r1 appears once, whether or not the failed start had already taken it in.
    QCOMPARE(ids(retried->records()), QStringList{"r1"});
    QVERIFY(QFile::exists(h.file(".legacy-import-v1")));
}

// Runs the tests under a QCoreApplication, which gives timers and futures an event loop without
// needing a display. The moc output is included below because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestStoreBackup)
#include "tst_store_backup.moc"
