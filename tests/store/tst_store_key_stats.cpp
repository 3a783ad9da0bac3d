/*
 * Checks how typing statistics per key and per syllable are collected, saved, aged, cleared and
 * carried in backups. The helpers build statistics without a store: one replays a text through the
 * collector, the other fills a table to its capacity. The tests then pass them to a store, wait
 * for its pending writes and often load a second store from the same folder, which shows that the
 * file and not just the memory holds the result.
 */
#include "base/bundle_identifier.h"
#include "store/app_store.h"
#include "store/key_stats_file.h"
#include "support/store_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace keyquill;
using test::readBytes;
using test::writeBytes;

namespace {
// A run over `text`, one key every `ms`, with every `wrongEvery`-th key first mistyped as
// the key after it.
KeyStats run(const QString& text, int ms = 200, int wrongEvery = 0) {
    KeyStatsCollector c;
    std::int64_t t = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView key = QStringView(text).mid(i, 1);
        if (wrongEvery > 0 && i % wrongEvery == 0)
            c.wrongKey(key, QString(QChar(key[0].unicode() + 1)));
        c.correctKey(key, t += ms * 1000);
    }
    return c.stats();
}

// Every key with every wrong key, and every syllable slot filled: the largest table there is.
KeyStats fullTable(std::uint32_t scale) {
    KeyStats s;
    for (KeyEntry& k : s.keys) {
        k.expected = 3 * scale;
        k.errors = scale;
        k.wrongAs.fill(scale);
        // Each pass adds `scale` samples. For b from 0 to 11 the integer division gives 0, so a
        // sample lies 1 ms below edge b; from 12 on it adds 5000, which puts the sample far beyond
        // the last edge.
        for (int b = 0; b < KeyTiming::bucketCount; ++b)
            for (std::uint32_t i = 0; i < scale; ++i)
                k.timing.add(KeyTiming::edgesMs[std::min(b, 11)] - 1 + b / 12 * 5000.0);
    }
    const auto fill = [&](auto& table) {
        // The loop ends only because each new name adds an entry, so the names must not repeat
        // within a table.
        for (int i = 0; table.size() < table.capacity; ++i) {
            SyllableEntry* e = table.find(QStringLiteral("s%1").arg(i), true);
            e->expected = 3 * scale;
            e->errors = scale;
            e->wrongAs.fill(scale);
            e->timing.add(333.3333);
        }
    };
    fill(s.syllables);
    fill(s.initials);
    fill(s.finals);
    return s;
}

const QString asdf = QStringLiteral("asdf jkl; asdf jkl; fjfj");
} // namespace

class TestStoreKeyStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedAndReadBack();
    void shortRunsAndUnreadableFiles();
    void fileSizeStaysBounded();
    void clearingRecordsAndTheLegacyImportLeaveThemAlone();
    void backupCarriesThem();
    void backupWithoutThemImportsAsBefore();
};

void TestStoreKeyStats::savedAndReadBack() {
    test::StoreHarness h;
    auto store = h.loaded();
    QVERIFY(store->keyStats().empty());
    store->addKeyStats(run(asdf, 180, 4));
    store->addKeyStats(run(asdf, 220));
    store->waitForPendingWrites();
    // The text holds `a` twice, at indexes 0 and 10, so two runs give 4. The mistyped `a` at index
    // 0 of the first run does not count as an extra expected key.
    QCOMPARE(store->keyStats().keys[std::size_t(keyslots::of(u'a'))].expected, 4u);
    QVERIFY(QFile::exists(h.file("key_stats.json")));

    auto again = h.loaded();
    QCOMPARE(again->keyStats(), store->keyStats());

    again->clearKeyStats();
    again->waitForPendingWrites();
    QVERIFY(again->keyStats().empty());
    // A fresh store shows that clearing reached the file as well.
    QVERIFY(h.loaded()->keyStats().empty());
}

void TestStoreKeyStats::shortRunsAndUnreadableFiles() {
    test::StoreHarness h;
    writeBytes(h.file("key_stats.json"), R"({"keys": {"a": {"expected": "many"}}})");
    // Must exist before the store loads, since the complaint is logged during loading.
    test::LogCapture log;
    auto store = h.loaded();
    QCOMPARE(log.linesStartingWith("无法读取 key_stats.json").size(), 1);
    QVERIFY(store->keyStats().empty());

    store->addKeyStats(run(QStringLiteral("asdfjkl;"))); // 8 keys: too short to count
    store->waitForPendingWrites();
    QVERIFY(store->keyStats().empty());
    // The damaged file is kept aside, not overwritten, by the first save.
    store->addKeyStats(run(asdf));
    store->waitForPendingWrites();
    const QStringList aside =
        QDir(h.dataDir()).entryList({"key_stats.json.unreadable-*"}, QDir::Files);
    // Exactly one copy, although two runs were handed to the store: the short one leaves no second
    // copy behind.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(h.loaded()->keyStats(), store->keyStats());
}

void TestStoreKeyStats::fileSizeStaysBounded() {
    // However many runs are added, counts age instead of growing, so the largest table's text
    // after thousands of runs is hardly larger than after a few.
    KeyStats few;
    KeyStats many;
    // Scale 3 gives each key 9 expected presses per run, so 3000 runs would add up to 27000 if
    // counts only grew.
    const KeyStats unit = fullTable(3);
    for (int i = 0; i < 5; ++i)
        few.addRun(unit);
    for (int i = 0; i < 3000; ++i)
        many.addRun(unit);
    const qsizetype fewSize = encodeKeyStats(few).size();
    const qsizetype manySize = encodeKeyStats(many).size();
    // Integer form of a 30 percent margin: 1000 bytes after five runs would allow less than 1300
    // after 3000.
    QVERIFY2(manySize < fewSize * 13 / 10,
             qPrintable(QString("%1 vs %2").arg(manySize).arg(fewSize)));
    QVERIFY2(manySize < 400 * 1024, qPrintable(QString::number(manySize)));
    QVERIFY(many.keys[0].expected <= KeyStats::halveAbove);
}

void TestStoreKeyStats::clearingRecordsAndTheLegacyImportLeaveThemAlone() {
    test::StoreHarness h;
    QTemporaryDir home;
    // The home folder has to be set before loading, because the legacy records are looked up there
    // at that time.
    h.host().setHome(home.path());
    const QString legacy =
        home.path() + "/Library/Application Support/" + bundleIdentifier() + "/KeyQuill";
    writeBytes(legacy + "/records.json",
               "[" + test::recordJson("r1", "2024-01-01T08:00:00.000") + "]");
    writeBytes(h.file("key_stats.json"), encodeKeyStats(run(asdf)));
    auto store = h.loaded();
    // The record exists only in the legacy folder, so finding it proves that the import ran; the
    // statistics were already in the current folder and must survive it.
    QCOMPARE(store->records().size(), 1);
    QCOMPARE(store->keyStats(), run(asdf));

    store->clearRecords();
    store->waitForPendingWrites();
    QCOMPARE(store->keyStats(), run(asdf));
    QCOMPARE(h.loaded()->keyStats(), run(asdf));
}

void TestStoreKeyStats::backupCarriesThem() {
    test::StoreHarness from;
    auto source = from.loaded();
    source->addKeyStats(run(asdf, 150, 3));
    const QByteArray text = source->exportUserData();
    QVERIFY(QJsonDocument::fromJson(text).object().contains("keyStats"));

    test::StoreHarness to;
    auto target = to.loaded();
    // This text shares no letter with the source's text, so `a` can only come from the backup and
    // `q`, typed twice, only from the target.
    target->addKeyStats(run(QStringLiteral("qwerty uiop qwerty")));
    auto imported = target->importUserData(text);
    QVERIFY(test::waitFor(imported));
    QVERIFY2(imported.result().ok(), qPrintable(imported.result().error()));
    // Each key keeps whichever copy has seen more; keys only one side has come over.
    const KeyStats& got = target->keyStats();
    QCOMPARE(got.keys[std::size_t(keyslots::of(u'a'))],
             source->keyStats().keys[std::size_t(keyslots::of(u'a'))]);
    QCOMPARE(got.keys[std::size_t(keyslots::of(u'q'))].expected, 2u);
    // A copy rather than another reference, so the second import cannot alter the value it is
    // compared with.
    const KeyStats afterOnce = got;
    auto twice = target->importUserData(text);
    QVERIFY(test::waitFor(twice));
    // Importing the same backup again changes nothing, which would not hold if the counts of both
    // sides were added up.
    QCOMPARE(target->keyStats(), afterOnce);
    target->waitForPendingWrites();
    QCOMPARE(to.loaded()->keyStats(), afterOnce);

    // A malformed table fails the import like a malformed record.
    const QByteArray broken =
        QByteArray(text).replace("\"keyStats\": {", "\"keyStats\": {\"keys\": 5, \"x\": {");
    QVERIFY(broken != text);
    auto refused = target->importUserData(broken);
    QVERIFY(test::waitFor(refused));
    QVERIFY(!refused.result().ok());
}

void TestStoreKeyStats::backupWithoutThemImportsAsBefore() {
    test::StoreHarness h;
    auto store = h.loaded();
    store->addKeyStats(run(asdf));
    // This backup has no `keyStats` member. Its record is still imported, and the statistics
    // already in the store stay as they are.
    const QByteArray text = R"({"format":"keyquill-user-data","version":1,"records":[)" +
                            test::recordJson("r1", "2024-01-01T08:00:00.000") +
                            R"(],"articles":[],"writingEntries":[]})";
    auto imported = store->importUserData(text);
    QVERIFY(test::waitFor(imported));
    QVERIFY2(imported.result().ok(), qPrintable(imported.result().error()));
    QCOMPARE(store->records().size(), 1);
    QCOMPARE(store->keyStats(), run(asdf));
}

QTEST_GUILESS_MAIN(TestStoreKeyStats)
#include "tst_store_key_stats.moc"
