/*
 * Checks that the store's statistics getters agree both with fixed numbers and with the free
 * functions run over the store's own record list. Each test gets its store from a harness that
 * also owns the clock, so moving that clock changes what counts as today without touching the
 * records. Calendar days depend on the process time zone, which main therefore sets before any
 * date is computed.
 */
#include "store/app_store.h"
#include "store/record_stats.h"
#include "support/store_fixture.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

using namespace keyquill;

namespace {
// Micros of a local wall-clock time.
qint64 local(int y, int m, int d, int h, int min) {
    // A QDateTime built without a zone is local time, so the result follows the TZ set in main.
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch() * 1000;
}

// The id is the time as text, so records of one test need different times to get different ids.
// Every duration is 30, which makes a total 30 times the number of records.
PracticeRecord record(qint64 micros, PracticeMode mode, double speed, double accuracy,
                      std::optional<int> score, QString lesson) {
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
} // namespace

// The statistics themselves are tested in tst_record_stats; here, that the store's getters
// read its records and its clock.
class TestStoreStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyStore();
    void gettersReadTheRecordsAndTheClock();
};

void TestStoreStatistics::emptyStore() {
    test::StoreHarness h;
    auto store = h.make(); // in memory: nothing loaded, nothing saved
    QCOMPARE(store->averageAccuracy(), 0.0);
    QCOMPARE(store->bestSpeed(), 0.0);
    QCOMPARE(store->currentStreak(), 0);
    QCOMPARE(store->todayCount(), 0);
    QCOMPARE(store->todayDuration(), 0.0);
    QCOMPARE(store->totalDuration(), 0.0);
    QCOMPARE(store->bestSpeedFor(u"w1"), std::nullopt);
    QCOMPARE(store->bestGameScoreFor(u"g1"), 0);
    QCOMPARE(store->averageSpeedFor(PracticeMode::words), 0.0);
    QVERIFY(store->practiceRecords().isEmpty());
    QVERIFY(store->gameRecords().isEmpty());
}

void TestStoreStatistics::gettersReadTheRecordsAndTheClock() {
    test::StoreHarness h;
    h.clock().setMicros(local(2024, 5, 10, 12, 0));
    auto store = h.make();
    store->addRecord(record(local(2024, 5, 8, 20, 0), PracticeMode::words, 80, 70, {}, "w1"));
    store->addRecord(record(local(2024, 5, 9, 20, 0), PracticeMode::words, 120, 80, {}, "w1"));
    store->addRecord(record(local(2024, 5, 10, 9, 0), PracticeMode::game, 300, 99, 7, "g1"));
    store->addRecord(record(local(2024, 5, 10, 10, 0), PracticeMode::chinese, 60, 100, {}, "c1"));

    // Each getter is its function over the records, newest first, and the clock's "now".
    const auto check = [&](int streak, int today) {
        const QList<PracticeRecord>& records = store->records();
        const qint64 now = h.clock().nowMicros();
        // The literal catches a mistake that the getter and its function share; the second
        // comparison catches a getter passing other records or another time.
        QCOMPARE(store->currentStreak(), streak);
        QCOMPARE(store->currentStreak(), currentStreak(records, now));
        QCOMPARE(store->todayCount(), today);
        QCOMPARE(store->todayCount(), todayCount(records, now));
        QCOMPARE(store->todayDuration(), 30.0 * today);
        QCOMPARE(store->todayDuration(), todayDuration(records, now));
    };
    // Records on the 8th, 9th and 10th make a streak of 3; two of them fall on the 10th.
    check(3, 2);
    h.clock().setMicros(local(2024, 5, 11, 8, 0)); // the next morning
    // A streak that ended yesterday still stands until today is over.
    check(3, 0);
    h.clock().setMicros(local(2024, 5, 12, 8, 0));
    // The whole of the 11th went by without a record, which breaks the streak.
    check(0, 0);
    // A failed QCOMPARE inside the lambda returns from the lambda alone, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;

    const QList<PracticeRecord>& records = store->records();
    QCOMPARE(records.front().lessonID, QStringLiteral("c1")); // the newest
    QCOMPARE(store->practiceRecords(), practiceRecords(records));
    QCOMPARE(store->gameRecords(), gameRecords(records));
    QCOMPARE(store->averageAccuracy(), (70 + 80 + 99 + 100) / 4.0);
    // The game's 300 is left out, although its accuracy and duration do count in the figures
    // around this one.
    QCOMPARE(store->bestSpeed(), 120.0);
    QCOMPARE(store->totalDuration(), 120.0);
    QCOMPARE(store->bestSpeedFor(u"w1"), std::optional(120.0));
    QCOMPARE(store->averageSpeedFor(PracticeMode::words), 100.0);
    QCOMPARE(store->bestGameScoreFor(u"g1"), 7);

    // Clearing the records clears every figure.
    store->clearRecords();
    // Back to the time that gave 3 and 2 before, so the zeros come from the clearing and not from
    // the clock.
    h.clock().setMicros(local(2024, 5, 10, 12, 0));
    check(0, 0);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(store->bestSpeed(), 0.0);
    QCOMPARE(store->bestSpeedFor(u"w1"), std::nullopt);
    QCOMPARE(store->totalDuration(), 0.0);
}

int main(int argc, char** argv) {
    // Must come before the first local time is computed; tzset makes the C library take up the new
    // value.
    qputenv("TZ", "America/New_York");
    tzset();
    QCoreApplication app(argc, argv);
    TestStoreStatistics test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_statistics.moc"
