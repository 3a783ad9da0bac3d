#include "base/bundle_identifier.h"
#include "store/app_store.h"
#include "support/store_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
template <class List> QStringList ids(const List& items) {
    QStringList out;
    for (const auto& item : items)
        out << item.id;
    return out;
}

QByteArray array(std::initializer_list<QByteArray> items) {
    QByteArrayList list(items);
    return "[" + list.join(",") + "]";
}

QByteArray backup(const QByteArray& records, const QByteArray& articles,
                  const QByteArray& entries) {
    return R"({"format":"keyquill-user-data","version":1,"records":)" + records +
           R"(,"articles":)" + articles + R"(,"writingEntries":)" + entries + "}";
}

const QByteArray t1 = "2024-01-01T08:00:00.000";
const QByteArray t2 = "2024-02-01T08:00:00.000";
const QByteArray t3 = "2024-03-01T08:00:00.000";

// A store holding record "r1", article "Art" (updated t2) and entry "e1" (updated t2).
std::unique_ptr<AppStore> seeded(test::StoreHarness& h) {
    writeBytes(h.file("records.json"), array({test::recordJson("r1", t2)}));
    writeBytes(h.file("articles.json"), array({test::articleJson("Art", "原来", t2)}));
    writeBytes(h.file("writing_entries.json"), array({test::entryJson("e1", t2)}));
    return h.loaded();
}

QString legacyBase(const QString& home) {
    return home + "/Library/Application Support";
}
QString firstCandidate(const QString& home) {
    return legacyBase(home) + "/" + bundleIdentifier() + "/KeyQuill";
}
QString secondCandidate(const QString& home) {
    return legacyBase(home) + "/KeyQuill";
}
} // namespace

class TestStoreBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportOfAnEmptyStore();
    void exportImportRoundTripAndRepeat();
    void mergeRules();
    void invalidBackupChangesNothing_data();
    void invalidBackupChangesNothing();
    void failedWriteKeepsTheMergedData();
    void legacyImportFromBothFolders();
    void legacyImportSkipsTheDataFolderItself();
    void legacyImportIsRetriedAfterAFailure_data();
    void legacyImportIsRetriedAfterAFailure();
};

void TestStoreBackup::exportOfAnEmptyStore() {
    test::StoreHarness h;
    auto store = h.loaded();
    QCOMPARE(store->exportUserData(), QStringLiteral(R"({
  "format": "keyquill-user-data",
  "version": 1,
  "records": [],
  "articles": [],
  "writingEntries": []
})"));
}

void TestStoreBackup::exportImportRoundTripAndRepeat() {
    test::StoreHarness from;
    auto source = seeded(from);
    const QByteArray text = source->exportUserData().toUtf8();

    test::StoreHarness to;
    auto target = to.loaded();
    QSignalSpy spy(target.get(), &AppStore::changed);
    auto first = target->importUserData(text);
    QVERIFY(test::waitFor(first));
    QVERIFY2(first.result().ok(), qPrintable(first.result().error()));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(target->records(), source->records());
    QCOMPARE(target->articles(), source->articles());
    QCOMPARE(target->writingEntries(), source->writingEntries());
    target->waitForPendingWrites();
    for (const char* name : {"records.json", "articles.json", "writing_entries.json"})
        QCOMPARE(QJsonDocument::fromJson(readBytes(to.file(name))),
                 QJsonDocument::fromJson(readBytes(from.file(name))));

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
    store->saveArticle(CustomArticle{"keep", "旧", "x", DateTime::fromMicros(1),
                                     *DateTime::parse(QString::fromUtf8(t2))});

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
    QCOMPARE(store->records()[1].speed, 100.0);
    // Article ids match without regard to case; only a strictly newer copy wins, and keeps
    // its own spelling of the id and the old position.
    QCOMPARE(ids(store->articles()), (QStringList{"art", "keep", "new"}));
    QCOMPARE(store->articles()[0].title, QStringLiteral("更新"));
    QCOMPARE(store->articles()[1].title, QStringLiteral("旧"));
    QCOMPARE(ids(store->writingEntries()), (QStringList{"e9", "e1"}));
    store->waitForPendingWrites();
    const auto saved = QJsonDocument::fromJson(readBytes(h.file("articles.json"))).array();
    QCOMPARE(saved[0].toObject()["id"].toString(), QStringLiteral("art"));
}

void TestStoreBackup::invalidBackupChangesNothing_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const QString unrecognised = QStringLiteral("无法识别备份文件");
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
    QTest::newRow("version as text")
        << QByteArray(backup(ok, "[]", "[]")).replace("\"version\":1", "\"version\":\"1\"")
        << unrecognised;
    QTest::newRow("no writingEntries")
        << QByteArray(R"({"format":"keyquill-user-data","version":1,"records":)" + ok +
                      R"(,"articles":[]})")
        << "writingEntries: missing";
    QTest::newRow("articles not a list")
        << backup(ok, "{}", "[]") << "articles: expected a list, found an object";
    QTest::newRow("one bad record")
        << backup(array({test::recordJson("r6", t3), test::recordJson("r7", t3, "typing")}), "[]",
                  "[]")
        << "records[1].mode: unknown mode \"typing\"";
}

void TestStoreBackup::invalidBackupChangesNothing() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    test::StoreHarness h;
    auto store = seeded(h);
    const auto records = store->records();
    const QByteArray recordsFile = readBytes(h.file("records.json"));
    QSignalSpy spy(store.get(), &AppStore::changed);
    auto result = store->importUserData(text);
    QVERIFY(test::waitFor(result));
    QVERIFY(!result.result().ok());
    QCOMPARE(result.result().error(), error);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(store->records(), records);
    store->waitForPendingWrites();
    QCOMPARE(readBytes(h.file("records.json")), recordsFile);
}

void TestStoreBackup::failedWriteKeepsTheMergedData() {
    test::StoreHarness h;
    auto store = seeded(h);
    QFile::remove(h.file("records.json"));
    writeBytes(h.file("records.json/blocker"), "x"); // a folder: the rename fails
    test::LogCapture log;
    QSignalSpy spy(store.get(), &AppStore::changed);
    auto result = store->importUserData(backup(array({test::recordJson("r5", t3)}),
                                               array({test::articleJson("a5", "五", t3)}), "[]"));
    QVERIFY(test::waitFor(result));
    QVERIFY(!result.result().ok());
    QVERIFY(!result.result().error().isEmpty());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(ids(store->records()), (QStringList{"r5", "r1"}));
    QCOMPARE(log.linesStartingWith("无法保存 records.json：").size(), 1);
    QCOMPARE(QJsonDocument::fromJson(readBytes(h.file("articles.json"))).array().size(), 2);

    // Without a data folder a merge fails at once.
    test::StoreHarness memoryOnly;
    writeBytes(memoryOnly.root() + "/file", "x");
    auto unloaded = memoryOnly.loaded(memoryOnly.root() + "/file");
    auto refused = unloaded->importUserData(backup("[]", "[]", "[]"));
    QVERIFY(test::waitFor(refused));
    QCOMPARE(refused.result().error(), QStringLiteral("用户数据目录不可用"));
}

void TestStoreBackup::legacyImportFromBothFolders() {
    test::StoreHarness h;
    QTemporaryDir home;
    h.host().setHome(home.path());
    const QString first = firstCandidate(home.path());
    const QString second = secondCandidate(home.path());
    writeBytes(first + "/records.json", array({test::recordJson("r1", t1)}));
    writeBytes(first + "/articles.json", array({test::articleJson("a1", "旧的", t1)}));
    writeBytes(first + "/custom_articles.json", array({test::articleJson("A1", "新的", t2)}));
    writeBytes(second + "/records.json", array({test::recordJson("r2", t2)}));
    writeBytes(second + "/writing_entries.json", array({test::entryJson("e2", t2)}));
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

    auto store = h.loaded(legacyBase(home.path()) + "/" + bundleIdentifier());
    QCOMPARE(store->dataDirectory(), std::optional(first));
    QCOMPARE(ids(store->records()), (QStringList{"r2", "r1"}));
    QCOMPARE(store->appearanceMode(), QStringLiteral("dark"));
    QVERIFY(QFile::exists(first + "/.legacy-import-v1"));
}

void TestStoreBackup::legacyImportIsRetriedAfterAFailure_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no home") << 0 << QString();
    QTest::newRow("host failure") << 1 << QStringLiteral("旧版数据导入未完成：lookup failed");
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
    h.host().setHome(home.path());
    h.setHostPresent(true);
    auto retried = h.loaded();
    QCOMPARE(ids(retried->records()), QStringList{"r1"});
    QVERIFY(QFile::exists(h.file(".legacy-import-v1")));
}

QTEST_GUILESS_MAIN(TestStoreBackup)
#include "tst_store_backup.moc"
