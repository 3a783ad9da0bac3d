// A records file too large to wait for: load() finishes without it, and nothing a learner does
// in the meantime loses a record or writes the file without its records.
#include "base/bundle_identifier.h"
#include "store/app_store.h"
#include "support/store_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <thread>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {

const QByteArray t1 = "2024-05-01T08:00:00.000";
const QByteArray t2 = "2024-05-02T08:00:00.000";
const QByteArray t3 = "2024-05-03T08:00:00.000";

QByteArray array(const QList<QByteArray>& items) {
    return "[" + items.join(",") + "]";
}

// The file the learner has: three records, newest first.
QByteArray threeRecords() {
    return array(
        {test::recordJson("r3", t3), test::recordJson("r2", t2), test::recordJson("r1", t1)});
}

PracticeRecord record(const QString& id, qint64 micros) {
    return test::keyRecord(id, micros);
}

// Far newer than the file's records.
const qint64 later = 1'900'000'000'000'000;

QStringList ids(const QList<PracticeRecord>& records) {
    QStringList out;
    for (const PracticeRecord& r : records)
        out << r.id;
    return out;
}

QStringList fileIds(const QByteArray& bytes) {
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(bytes).array())
        out << v.toObject().value("id").toString();
    return out;
}

// A store over the harness's folder whose records are read for real but handed over only when
// the test says so, as a large file's would come late.
class HeldRecords {
public:
    explicit HeldRecords(test::StoreHarness& h, qint64 waitLimit = 0)
        : h_(h) {
        AppStoreOptions options = h.options();
        options.recordsWaitLimit = waitLimit;
        store_ = std::make_unique<AppStore>(h.catalog(), options);
        AppStore::Reading reading = AppStore::readAhead(h.root());
        read_ = reading.records;
        gate_.start();
        reading.records = gate_.future();
        loaded_ = store_->load(reading);
    }
    ~HeldRecords() { release(); }

    AppStore& store() { return *store_; }
    std::unique_ptr<AppStore>& owner() { return store_; }
    const QFuture<void>& loaded() const { return loaded_; }
    // Hands the records over; the store takes them on its next turn of the event loop.
    void release() {
        if (released_)
            return;
        released_ = true;
        read_.waitForFinished();
        gate_.addResult(read_.result());
        gate_.finish();
    }

private:
    test::StoreHarness& h_;
    std::unique_ptr<AppStore> store_;
    QFuture<AppStore::RecordsRead> read_;
    QPromise<AppStore::RecordsRead> gate_;
    QFuture<void> loaded_;
    bool released_ = false;
};

void markLegacyImportDone(const test::StoreHarness& h) {
    writeBytes(h.file(".legacy-import-v1"), QByteArray());
}

} // namespace

class TestStoreRecordsLater : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadWaitsOnlyForASmallFile_data();
    void loadWaitsOnlyForASmallFile();
    void changesWhileTheRecordsAreRead_data();
    void changesWhileTheRecordsAreRead();
    void quittingWhileTheRecordsAreReadSavesWhatWasAdded();
    void legacyImportWaitsForTheRecords();
    void unreadableRecordsFileIsListedWhenItsReadingEnds();
    void heldReadingStartsWhenLetGoOrNeeded_data();
    void heldReadingStartsWhenLetGoOrNeeded();
};

// Up to the limit load() finishes with the records; beyond it, without them, and they follow
// with one notification.
void TestStoreRecordsLater::loadWaitsOnlyForASmallFile_data() {
    QTest::addColumn<qint64>("waitLimit");
    QTest::addColumn<bool>("waits");
    QTest::newRow("file within the limit") << qint64(1 << 20) << true;
    QTest::newRow("file beyond the limit") << qint64(16) << false;
}

void TestStoreRecordsLater::loadWaitsOnlyForASmallFile() {
    QFETCH(qint64, waitLimit);
    QFETCH(bool, waits);
    test::StoreHarness h;
    markLegacyImportDone(h);
    writeBytes(h.file("records.json"), threeRecords());
    writeBytes(h.file("articles.json"), array({test::articleJson("a1", "文", t1)}));
    HeldRecords held(h, waitLimit);
    QSignalSpy changed(&held.store(), &AppStore::changed);
    QSignalSpy arrived(&held.store(), &AppStore::recordsLoadedChanged);

    QCOMPARE(test::waitFor(held.loaded(), 300), !waits);
    if (!waits) {
        QVERIFY(!held.store().recordsLoaded());
        QVERIFY(held.store().records().isEmpty());
        QCOMPARE(held.store().articles().size(), size_t(1)); // the rest is in
        QCOMPARE(changed.size(), 1);
    }
    held.release();
    QVERIFY(test::waitFor(held.loaded()));
    QTRY_VERIFY(held.store().recordsLoaded());
    QCOMPARE(ids(held.store().records()), QStringList({"r3", "r2", "r1"}));
    QCOMPARE(held.store().bestSpeed(), 100.0);
    QCOMPARE(arrived.size(), waits ? 0 : 1);
    QCOMPARE(changed.size(), waits ? 1 : 2);
}

// Whatever happens before the records are in is applied to them once they are, and the file is
// not written before.
void TestStoreRecordsLater::changesWhileTheRecordsAreRead_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a record added") << "add" << QStringList({"new", "r3", "r2", "r1"});
    QTest::newRow("records cleared") << "clear" << QStringList();
    QTest::newRow("cleared, then one added") << "clear, add" << QStringList({"new"});
    QTest::newRow("a backup imported") << "import" << QStringList({"r4", "r3", "r2", "r1"});
}

void TestStoreRecordsLater::changesWhileTheRecordsAreRead() {
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    test::StoreHarness h;
    markLegacyImportDone(h);
    writeBytes(h.file("records.json"), threeRecords());
    HeldRecords held(h);
    QVERIFY(test::waitFor(held.loaded()));
    AppStore& store = held.store();

    QList<QFuture<Result<void>>> saves;
    for (const QString& step : change.split(", ")) {
        if (step == "add")
            saves << store.addRecord(record("new", later));
        else if (step == "clear")
            store.clearRecords();
        else if (step == "import")
            saves << store.importUserData(
                R"({"format":"keyquill-user-data","version":1,"records":)" +
                array({test::recordJson("r4", "2024-05-04T08:00:00.000")}) +
                R"(,"articles":[],"writingEntries":[]})");
    }
    QTest::qWait(50);
    store.waitForPendingWrites();
    QCOMPARE(readBytes(h.file("records.json")), threeRecords());
    for (const auto& save : saves)
        QVERIFY(!save.isFinished());

    held.release();
    for (const auto& save : saves) {
        QVERIFY(test::waitFor(save));
        QVERIFY2(save.result().ok(), qPrintable(save.result().error()));
    }
    QTRY_VERIFY(store.recordsLoaded());
    store.waitForPendingWrites();
    QCOMPARE(ids(store.records()), expected);
    QCOMPARE(fileIds(readBytes(h.file("records.json"))), expected);
    QVERIFY(!store.isImporting());
}

// The window closed (the store goes) before the records were in: what was added is saved with
// them.
void TestStoreRecordsLater::quittingWhileTheRecordsAreReadSavesWhatWasAdded() {
    test::StoreHarness h;
    markLegacyImportDone(h);
    writeBytes(h.file("records.json"), threeRecords());
    HeldRecords held(h);
    QVERIFY(test::waitFor(held.loaded()));
    held.store().addRecord(record("new", later));
    // The reading ends while the store waits for it on its way out.
    std::thread reader([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held.release();
    });
    held.owner().reset();
    reader.join();
    QCOMPARE(fileIds(readBytes(h.file("records.json"))), QStringList({"new", "r3", "r2", "r1"}));
}

// The first start of a new installation merges an earlier one's records into the file's: it
// waits for them, and so does load().
void TestStoreRecordsLater::legacyImportWaitsForTheRecords() {
    test::StoreHarness h;
    QTemporaryDir home;
    h.host().setHome(home.path());
    writeBytes(home.path() + "/Library/Application Support/" + bundleIdentifier() +
                   "/KeyQuill/records.json",
               array({test::recordJson("old", "2023-01-01T08:00:00.000")}));
    writeBytes(h.file("records.json"), threeRecords());
    HeldRecords held(h);
    QVERIFY(!test::waitFor(held.loaded(), 300));
    held.release();
    QVERIFY(test::waitFor(held.loaded()));
    held.store().waitForPendingWrites();
    const QStringList all{"r3", "r2", "r1", "old"};
    QCOMPARE(ids(held.store().records()), all);
    QCOMPARE(fileIds(readBytes(h.file("records.json"))), all);
    QVERIFY(QFile::exists(h.file(".legacy-import-v1")));
}

// A damaged records file found after load() is listed then, and kept aside before it is
// written, like one found during load.
void TestStoreRecordsLater::unreadableRecordsFileIsListedWhenItsReadingEnds() {
    test::StoreHarness h;
    markLegacyImportDone(h);
    const QByteArray damaged = "[" + test::recordJson("r1", t1) + ",{";
    writeBytes(h.file("records.json"), damaged);
    test::LogCapture log;
    HeldRecords held(h);
    QVERIFY(test::waitFor(held.loaded()));
    QVERIFY(held.store().unreadableFiles().isEmpty());
    QSignalSpy listed(&held.store(), &AppStore::unreadableFilesChanged);
    held.release();
    QTRY_VERIFY(held.store().recordsLoaded());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(held.store().unreadableFiles().size(), 1);
    QCOMPARE(held.store().unreadableFiles()[0].fileName, QStringLiteral("records.json"));

    held.store().addRecord(record("new", later));
    held.store().waitForPendingWrites();
    const QStringList aside =
        QDir(h.dataDir()).entryList({"records.json.unreadable-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(h.dataDir() + '/' + aside[0]), damaged);
}

// A long history held back at start is read once its owner lets it go (after the first frame),
// or as soon as something needs the records: a record's save, or the store going.
void TestStoreRecordsLater::heldReadingStartsWhenLetGoOrNeeded_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("expected"); // in the file at the end
    QTest::newRow("let go") << "start" << QStringList({"r3", "r2", "r1"});
    QTest::newRow("a record added") << "add" << QStringList({"new", "r3", "r2", "r1"});
    QTest::newRow("the store goes, with a record added")
        << "add, quit" << QStringList({"new", "r3", "r2", "r1"});
}

void TestStoreRecordsLater::heldReadingStartsWhenLetGoOrNeeded() {
    QFETCH(QString, trigger);
    QFETCH(QStringList, expected);
    test::StoreHarness h;
    markLegacyImportDone(h);
    writeBytes(h.file("records.json"), threeRecords());
    AppStoreOptions options = h.options();
    options.recordsWaitLimit = 16;
    auto store = std::make_unique<AppStore>(h.catalog(), options);
    AppStore::Reading reading = AppStore::readAhead(h.root(), false, dataFileSizeLimit, 16);
    QVERIFY(reading.startRecords);
    const QFuture<AppStore::RecordsRead> records = reading.records;
    QVERIFY(test::waitFor(store->load(reading)));
    reading = {}; // the store holds the only way to let it go
    QTest::qWait(100);
    QVERIFY(!records.isFinished());
    QVERIFY(!store->recordsLoaded());

    if (trigger == "start")
        store->startHeldRecords();
    else
        store->addRecord(record("new", later));
    if (trigger.endsWith("quit")) {
        store.reset();
    } else {
        QTRY_VERIFY(store->recordsLoaded());
        QCOMPARE(ids(store->records()), expected);
        store->waitForPendingWrites();
    }
    QCOMPARE(fileIds(readBytes(h.file("records.json"))), expected);
}

QTEST_GUILESS_MAIN(TestStoreRecordsLater)
#include "tst_store_records_later.moc"
