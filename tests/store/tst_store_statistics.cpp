#include "store/app_store.h"
#include "support/store_fixture.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

using namespace keyquill;

namespace {
// Micros of a local wall-clock time.
qint64 local(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch() * 1000;
}

PracticeRecord record(qint64 micros, PracticeMode mode = PracticeMode::words, double speed = 100,
                      double accuracy = 90, std::optional<int> score = {}, QString lesson = "w1") {
    PracticeRecord r;
    r.id = QString::number(micros);
    r.date = DateTime::fromMicros(micros);
    r.mode = mode;
    r.lessonID = std::move(lesson);
    r.speed = speed;
    r.accuracy = accuracy;
    r.duration = 30;
    r.score = score;
    return r;
}

using Days = QList<qint64>;
} // namespace

class TestStoreStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void emptyStore();
    void streakAndToday_data();
    void streakAndToday();
    void gamesCountOnlyWhereTheyShould();
    void datesAreReadInTheLocalZone_data();
    void datesAreReadInTheLocalZone();
};

void TestStoreStatistics::initTestCase() {
    // The day-boundary rows below only mean something in a zone with daylight saving time.
    QCOMPARE(QDateTime(QDate(2024, 3, 9), QTime(12, 0)).offsetFromUtc(), -5 * 3600);
    QCOMPARE(QDateTime(QDate(2024, 3, 11), QTime(12, 0)).offsetFromUtc(), -4 * 3600);
}

void TestStoreStatistics::emptyStore() {
    test::StoreHarness h;
    auto store = h.make(); // in memory: nothing loaded, nothing saved
    QCOMPARE(store->averageAccuracy(), 0.0);
    QCOMPARE(store->bestSpeed(), 0.0);
    QCOMPARE(store->currentStreak(), 0);
    QCOMPARE(store->todayCount(), 0);
    QCOMPARE(store->todayDuration(), 0.0);
    QCOMPARE(store->bestSpeedFor(u"w1"), std::nullopt);
    QCOMPARE(store->bestGameScoreFor(u"g1"), 0);
    QCOMPARE(store->averageSpeedFor(PracticeMode::words), 0.0);
}

// The process runs in New York time, where 2024-03-10 has only 23 hours.
void TestStoreStatistics::streakAndToday_data() {
    QTest::addColumn<qint64>("now");
    QTest::addColumn<Days>("records");
    QTest::addColumn<int>("streak");
    QTest::addColumn<int>("today");
    const qint64 noon = local(2024, 5, 10, 12, 0);
    QTest::newRow("today and late yesterday")
        << noon << Days{local(2024, 5, 10, 9, 0), local(2024, 5, 9, 23, 59)} << 2 << 1;
    QTest::newRow("yesterday and the day before")
        << noon << Days{local(2024, 5, 9, 8, 0), local(2024, 5, 8, 8, 0)} << 2 << 0;
    QTest::newRow("only three days ago") << noon << Days{local(2024, 5, 7, 8, 0)} << 0 << 0;
    QTest::newRow("a gap ends the count")
        << noon
        << Days{local(2024, 5, 10, 0, 0), local(2024, 5, 10, 23, 59), local(2024, 5, 9, 8, 0),
                local(2024, 5, 7, 8, 0)}
        << 2 << 2;
    QTest::newRow("tomorrow counts for nothing")
        << noon << Days{local(2024, 5, 11, 8, 0)} << 0 << 0;
    QTest::newRow("across the short spring day")
        << local(2024, 3, 11, 12, 0)
        << Days{local(2024, 3, 11, 9, 0), local(2024, 3, 10, 12, 0), local(2024, 3, 9, 23, 30)} << 3
        << 1;
    QTest::newRow("across the long autumn day")
        << local(2024, 11, 4, 0, 30) << Days{local(2024, 11, 3, 23, 30), local(2024, 11, 2, 0, 10)}
        << 2 << 0;
}

void TestStoreStatistics::streakAndToday() {
    QFETCH(qint64, now);
    QFETCH(Days, records);
    QFETCH(int, streak);
    QFETCH(int, today);
    test::StoreHarness h;
    h.clock().setMicros(now);
    auto store = h.make();
    for (qint64 micros : records)
        store->addRecord(record(micros));
    QCOMPARE(store->currentStreak(), streak);
    QCOMPARE(store->todayCount(), today);
    QCOMPARE(store->todayDuration(), 30.0 * today);
}

void TestStoreStatistics::gamesCountOnlyWhereTheyShould() {
    test::StoreHarness h;
    const qint64 now = local(2024, 5, 10, 12, 0);
    h.clock().setMicros(now);
    auto store = h.make();
    store->addRecord(record(now - 1000, PracticeMode::words, 80, 70, {}, "w1"));
    store->addRecord(record(now - 900, PracticeMode::words, 120, 80, {}, "w1"));
    store->addRecord(record(now - 800, PracticeMode::chinese, 40, 100, {}, "c1"));
    store->addRecord(record(now - 700, PracticeMode::game, 500, 99, 30, "w1"));
    store->addRecord(record(now - 600, PracticeMode::game, 300, 99, {}, "g1"));
    store->addRecord(record(now - 500, PracticeMode::game, 200, 99, 12, "g1"));

    QCOMPARE(store->averageAccuracy(), (70 + 80 + 100 + 99 * 3) / 6.0);
    QCOMPARE(store->todayCount(), 6);
    QCOMPARE(store->totalDuration(), 180.0);
    QCOMPARE(store->bestSpeed(), 120.0);
    QCOMPARE(store->bestSpeedFor(u"w1"), std::optional(120.0));
    QCOMPARE(store->bestSpeedFor(u"g1"), std::nullopt);
    QCOMPARE(store->averageSpeedFor(PracticeMode::words), 100.0);
    QCOMPARE(store->averageSpeedFor(PracticeMode::game), 1000.0 / 3);
    QCOMPARE(store->bestGameScoreFor(u"g1"), 12);
    QCOMPARE(store->bestGameScoreFor(u"w1"), 30);
    QCOMPARE(store->practiceRecords().size(), 3);
    QCOMPARE(store->gameRecords().front().score, std::optional(12));
}

// Loading reads local dates through a per-day offset cache; it must agree with the zone
// rules, on the days of a clock change too.
void TestStoreStatistics::datesAreReadInTheLocalZone_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    auto row = [](const char* text, QDate d, QTime t) {
        QTest::newRow(text) << QString::fromLatin1(text) << QDateTime(d, t);
    };
    row("2024-01-15T08:30:00.000", QDate(2024, 1, 15), QTime(8, 30));
    row("2024-07-15T23:59:59.999", QDate(2024, 7, 15), QTime(23, 59, 59, 999));
    row("2024-03-10T01:30:00.000", QDate(2024, 3, 10), QTime(1, 30));
    row("2024-03-10T03:30:00.000", QDate(2024, 3, 10), QTime(3, 30));
    row("2024-03-11T00:00:00.000", QDate(2024, 3, 11), QTime(0, 0));
    row("2024-11-03T00:30:00.000", QDate(2024, 11, 3), QTime(0, 30));
    row("2024-11-03T03:00:00.000", QDate(2024, 11, 3), QTime(3, 0));
}

void TestStoreStatistics::datesAreReadInTheLocalZone() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    for (int pass = 0; pass < 2; ++pass) { // the second pass reads from the cache
        const auto parsed = DateTime::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->microsSinceEpoch(), expected.toMSecsSinceEpoch() * 1000);
        QCOMPARE(parsed->toIsoString(), text);
    }
}

int main(int argc, char** argv) {
    qputenv("TZ", "America/New_York");
    tzset();
    QCoreApplication app(argc, argv);
    TestStoreStatistics test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_statistics.moc"
