/*
 * Checks the figures worked out from a list of practice records: averages, bests, totals, the
 * streak of days and what was done today. Small builders make the records, the _data functions lay
 * them out in rows, and the test functions compare the results with figures worked out by hand.
 * The last pair instead holds the one-pass functions against those that give a single figure. main
 * puts the process in New York time before it runs the tests, because the rows about day
 * boundaries depend on the local zone.
 */
#include "store/record_stats.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace keyquill;

namespace {

// NaN is not equal even to itself, so results that may hold it are compared with same() below.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Micros of a local wall-clock time.
qint64 local(int y, int m, int d, int h, int min) {
    // QDateTime without a zone argument reads the date in the process's local zone; the
    // milliseconds times 1000 give the microseconds that DateTime takes.
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch() * 1000;
}
DateTime localAt(int y, int m, int d, int h, int min) {
    return DateTime::fromMicros(local(y, m, d, h, min));
}
// A date stored in UTC, as read from a string with a zone designator.
DateTime utcAt(int y, int m, int d, int h, int min) {
    return DateTime::fromMicros(
        QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC).toMSecsSinceEpoch() * 1000, true);
}

// A record of 30 seconds.
PracticeRecord record(DateTime date, PracticeMode mode = PracticeMode::words, double speed = 100,
                      double accuracy = 90, std::optional<int> score = {}, QString lesson = "w1") {
    PracticeRecord r;
    // The id comes from the date alone, so records of the same moment share an id, as all those
    // from run() and game() do.
    r.id = QString::number(date.microsSinceEpoch());
    r.date = date;
    r.mode = mode;
    r.lessonID = std::move(lesson);
    r.speed = speed;
    r.accuracy = accuracy;
    r.duration = 30;
    r.score = score;
    return r;
}

// A run of `lesson` at a speed; the date plays no part where it is used.
PracticeRecord run(QString lesson, PracticeMode mode, double speed, double accuracy = 90) {
    // With one date for all, only the position in the list says which run is newer.
    return record(localAt(2024, 5, 10, 8, 0), mode, speed, accuracy, {}, std::move(lesson));
}
// The default speed of 300 lies above the practice speeds used in these rows, so a game wrongly
// let into a best speed would show.
PracticeRecord game(QString lesson, std::optional<int> score, double speed = 300) {
    return record(localAt(2024, 5, 10, 8, 0), PracticeMode::game, speed, 99, score,
                  std::move(lesson));
}

// Six records of one morning, newest first: three games, then practice in two modes.
const qint64 mixNow = local(2024, 5, 10, 12, 0);
// Every game here is faster than every practice run (200 against 120 at the least), so a game that
// slips into a best changes it. Lesson w1 has both a game and practice, g1 has only games and c1
// only practice.
QList<PracticeRecord> mixedMorning() {
    const auto at = [](qint64 before) { return DateTime::fromMicros(mixNow - before); };
    return {
        record(at(500), PracticeMode::game, 200, 99, 12, "g1"),
        record(at(600), PracticeMode::game, 300, 99, {}, "g1"),
        record(at(700), PracticeMode::game, 500, 99, 30, "w1"),
        record(at(800), PracticeMode::chinese, 40, 100, {}, "c1"),
        record(at(900), PracticeMode::words, 120, 80, {}, "w1"),
        record(at(1000), PracticeMode::words, 80, 70, {}, "w1"),
    };
}

QStringList lessonsOf(const QList<PracticeRecord>& records) {
    // Turns each record into "lesson:speed", such as "w1:120", so that one list comparison checks
    // which records were kept and in what order.
    QStringList out;
    for (const PracticeRecord& r : records)
        out << r.lessonID + u':' + QString::number(r.speed);
    return out;
}

// Equal as stored doubles: the same value, or both NaN.
bool same(double a, double b) {
    // QCOMPARE allows doubles a small relative difference; this asks for exact equality, so a sum
    // that differs in its last bits is noticed.
    return a == b || (std::isnan(a) && std::isnan(b));
}
bool same(std::optional<double> a, std::optional<double> b) {
    // Two empty values agree, an empty one and a number do not, and two numbers are compared as
    // above.
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

using Records = QList<PracticeRecord>;
using Dates = QList<DateTime>;
using Speed = std::optional<double>;

} // namespace

// Qt Test calls the private slots in turn; a slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class TestRecordStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void emptyList();
    void streakAndToday_data();
    void streakAndToday();
    void gamesCountOnlyWhereTheyShould();
    void bestSpeeds_data();
    void bestSpeeds();
    void newestRuns_data();
    void newestRuns();
    void onePassAgreesWithEachFunction_data();
    void onePassAgreesWithEachFunction();
};

void TestRecordStats::initTestCase() {
    // The day-boundary rows below only mean something in a zone with daylight saving time.
    QCOMPARE(QDateTime(QDate(2024, 3, 9), QTime(12, 0)).offsetFromUtc(), -5 * 3600);
    // The offset moves from five to four hours between these two dates, which shows that the zone
    // set in main took effect. When initTestCase fails, Qt Test runs none of the other tests.
    QCOMPARE(QDateTime(QDate(2024, 3, 11), QTime(12, 0)).offsetFromUtc(), -4 * 3600);
}

void TestRecordStats::emptyList() {
    const Records none;
    const qint64 now = local(2024, 5, 10, 12, 0);
    QVERIFY(practiceRecords(none).isEmpty());
    QVERIFY(gameRecords(none).isEmpty());
    QVERIFY(newestPracticeRuns(none, 20).isEmpty());
    QCOMPARE(averageAccuracy(none), 0.0);
    QCOMPARE(totalDuration(none), 0.0);
    QCOMPARE(bestSpeed(none), 0.0);
    QCOMPARE(currentStreak(none, now), 0);
    QCOMPARE(todayCount(none, now), 0);
    QCOMPARE(todayDuration(none, now), 0.0);
    // Having no practice run is told apart from a best of 0 here, while the overall and per-mode
    // bests give plain 0.
    QCOMPARE(bestSpeedFor(none, u"w1"), std::nullopt);
    QVERIFY(bestSpeedByLesson(none).isEmpty());
    QCOMPARE(bestGameScoreFor(none, u"g1"), 0);
    const ModeFigures byMode = bestSpeedByMode(none);
    const RecordTotals totals = recordTotals(none);
    QCOMPARE(totals.recordCount, qsizetype(0));
    QCOMPARE(totals.totalDuration, 0.0);
    QCOMPARE(totals.bestSpeed, 0.0);
    QCOMPARE(totals.averageAccuracy, 0.0);
    // An average over no records must be 0.0 and not the NaN of 0 divided by 0, for every mode.
    for (const PracticeMode mode : allPracticeModes) {
        QCOMPARE(averageSpeedFor(none, mode), 0.0);
        QCOMPARE(totals.averageSpeed[mode], 0.0);
        QCOMPARE(bestSpeedOfMode(none, mode), 0.0);
        QCOMPARE(byMode[mode], 0.0);
    }
}

// The process runs in New York time, where 2024-03-10 has only 23 hours.
void TestRecordStats::streakAndToday_data() {
    QTest::addColumn<qint64>("now");
    QTest::addColumn<Dates>("dates");
    QTest::addColumn<int>("streak");
    QTest::addColumn<int>("today");
    const qint64 noon = local(2024, 5, 10, 12, 0);
    QTest::newRow("today and late yesterday")
        << noon << Dates{localAt(2024, 5, 10, 9, 0), localAt(2024, 5, 9, 23, 59)} << 2 << 1;
    // A day without practice so far does not end the streak: it may start from yesterday, giving 2
    // with nothing done today.
    QTest::newRow("yesterday and the day before")
        << noon << Dates{localAt(2024, 5, 9, 8, 0), localAt(2024, 5, 8, 8, 0)} << 2 << 0;
    QTest::newRow("only three days ago") << noon << Dates{localAt(2024, 5, 7, 8, 0)} << 0 << 0;
    // Both ends of the day belong to it, 00:00 and 23:59, even though 23:59 is still ahead of now.
    // The missing 8 May ends the streak at 2.
    QTest::newRow("a gap ends the count")
        << noon
        << Dates{localAt(2024, 5, 10, 0, 0), localAt(2024, 5, 10, 23, 59),
                 localAt(2024, 5, 9, 8, 0), localAt(2024, 5, 7, 8, 0)}
        << 2 << 2;
    QTest::newRow("several records on a day count once")
        << noon
        << Dates{localAt(2024, 5, 10, 9, 0), localAt(2024, 5, 10, 8, 0), localAt(2024, 5, 10, 7, 0),
                 localAt(2024, 5, 8, 8, 0)}
        << 1 << 3;
    QTest::newRow("tomorrow counts for nothing")
        << noon << Dates{localAt(2024, 5, 11, 8, 0)} << 0 << 0;
    // The dates are out of order on purpose: 9 May is still found after a record from 2023, so the
    // streak is 2 without a sorted list.
    QTest::newRow("records long before and long after count for nothing")
        << noon
        << Dates{localAt(2024, 5, 10, 9, 0), localAt(2023, 1, 2, 8, 0), localAt(2024, 5, 9, 8, 0),
                 localAt(2025, 7, 1, 8, 0), utcAt(2022, 6, 1, 8, 0)}
        << 2 << 1;
    QTest::newRow("a day per record up to yesterday, across a month end")
        << local(2024, 3, 2, 9, 0)
        << Dates{localAt(2024, 3, 1, 20, 0), localAt(2024, 2, 29, 8, 0),
                 localAt(2024, 2, 28, 23, 59), localAt(2024, 2, 27, 0, 0)}
        << 4 << 0;
    QTest::newRow("across a year end, then a gap")
        << local(2025, 1, 1, 0, 30)
        << Dates{localAt(2025, 1, 1, 0, 10), localAt(2024, 12, 31, 23, 50),
                 localAt(2024, 12, 30, 12, 0), localAt(2024, 12, 28, 12, 0)}
        << 3 << 1;
    // Counting back in steps of 24 hours would fail here: 24 hours before midnight of 11 March is
    // 23:00 on 9 March, so the record of 23:30 would fall in with those of the 10th and the streak
    // would be 2.
    QTest::newRow("across the short spring day")
        << local(2024, 3, 11, 12, 0)
        << Dates{localAt(2024, 3, 11, 9, 0), localAt(2024, 3, 10, 12, 0),
                 localAt(2024, 3, 9, 23, 30)}
        << 3 << 1;
    // 3 November has 25 hours. Steps of 24 hours would reach back only to 01:00 on 2 November,
    // leave out the record of 00:10 and give a streak of 1.
    QTest::newRow("across the long autumn day")
        << local(2024, 11, 4, 0, 30)
        << Dates{localAt(2024, 11, 3, 23, 30), localAt(2024, 11, 2, 0, 10)} << 2 << 0;
    // A UTC date is today by its own calendar date, in the streak by the local day it falls on.
    QTest::newRow("UTC date early on today's date, local yesterday")
        << noon << Dates{utcAt(2024, 5, 10, 2, 0)} << 1 << 1;
    // 01:00 UTC on 11 May is 21:00 on 10 May in New York, so the streak counts it for today, while
    // its own date, the 11th, keeps it out of today's count.
    QTest::newRow("UTC date on tomorrow's date, local today")
        << noon << Dates{utcAt(2024, 5, 11, 1, 0)} << 1 << 0;
}

void TestRecordStats::streakAndToday() {
    QFETCH(qint64, now);
    QFETCH(Dates, dates);
    QFETCH(int, streak);
    QFETCH(int, today);
    Records records; // every other one a game: games count like practice here
    for (const DateTime& date : dates)
        records << record(date, records.size() % 2 ? PracticeMode::game : PracticeMode::words);
    QCOMPARE(currentStreak(records, now), streak);
    QCOMPARE(todayCount(records, now), today);
    // Each record lasts 30 seconds, so the duration follows from the expected count.
    QCOMPARE(todayDuration(records, now), 30.0 * today);
}

void TestRecordStats::gamesCountOnlyWhereTheyShould() {
    const Records records = mixedMorning();
    // Games are part of this average: 547 / 6 is about 91.2, while practice alone would give 250 /
    // 3, about 83.3.
    QCOMPARE(averageAccuracy(records), (70 + 80 + 100 + 99 * 3) / 6.0);
    QCOMPARE(todayCount(records, mixNow), 6);
    QCOMPARE(totalDuration(records), 180.0);
    QCOMPARE(bestSpeed(records), 120.0);
    QCOMPARE(bestSpeedFor(records, u"w1"), std::optional(120.0));
    QCOMPARE(bestSpeedFor(records, u"g1"), std::nullopt);
    // Lesson g1 is absent because it has only games, and w1 shows 120 and not the 500 of its game.
    QCOMPARE(bestSpeedByLesson(records), (LessonSpeeds{{"w1", 120.0}, {"c1", 40.0}}));
    QCOMPARE(bestSpeedOfMode(records, PracticeMode::words), 120.0);
    QCOMPARE(bestSpeedOfMode(records, PracticeMode::chinese), 40.0);
    QCOMPARE(bestSpeedOfMode(records, PracticeMode::keyboard), 0.0);
    // Games give no best speed even when their own mode is asked for, yet their average below is a
    // real one: (200 + 300 + 500) / 3.
    QCOMPARE(bestSpeedOfMode(records, PracticeMode::game), 0.0);
    QCOMPARE(bestSpeedByMode(records)[PracticeMode::game], 0.0);
    QCOMPARE(averageSpeedFor(records, PracticeMode::words), 100.0);
    QCOMPARE(averageSpeedFor(records, PracticeMode::game), 1000.0 / 3);
    QCOMPARE(averageSpeedFor(records, PracticeMode::keyboard), 0.0);
    QCOMPARE(bestGameScoreFor(records, u"g1"), 12); // the game without a score counts as 0
    QCOMPARE(bestGameScoreFor(records, u"w1"), 30);
    QCOMPARE(bestGameScoreFor(records, u"c1"), 0); // practice runs never count
    QCOMPARE(lessonsOf(practiceRecords(records)), (QStringList{"c1:40", "w1:120", "w1:80"}));
    QCOMPARE(lessonsOf(gameRecords(records)), (QStringList{"g1:200", "g1:300", "w1:500"}));
    QCOMPARE(gameRecords(records).front().score, std::optional(12));
}

void TestRecordStats::bestSpeeds_data() {
    QTest::addColumn<Records>("records"); // newest first
    QTest::addColumn<double>("best");
    QTest::addColumn<double>("wordsBest");
    QTest::addColumn<Speed>("lessonBest"); // of lesson "a"
    QTest::newRow("games never count")
        << Records{game("a", 50, 500), run("b", PracticeMode::words, 60)} << 60.0 << 60.0
        << Speed();
    QTest::newRow("a lesson's best spans the modes")
        << Records{run("a", PracticeMode::keyboard, 95), run("a", PracticeMode::words, 80)} << 95.0
        << 80.0 << Speed(95);
    QTest::newRow("an older run can be the best")
        << Records{run("a", PracticeMode::words, 70), run("a", PracticeMode::words, 90.5)} << 90.5
        << 90.5 << Speed(90.5);
    // The overall best never drops below 0, but a lesson's best is the highest of its own runs,
    // here -5 rather than -8.
    QTest::newRow("0 and below: a lesson's best, no overall best")
        << Records{run("a", PracticeMode::words, -5), run("a", PracticeMode::words, -8)} << 0.0
        << 0.0 << Speed(-5);
    QTest::newRow("a NaN speed never beats a number")
        << Records{run("a", PracticeMode::words, 50), run("a", PracticeMode::words, notANumber)}
        << 50.0 << 50.0 << Speed(50);
}

void TestRecordStats::bestSpeeds() {
    QFETCH(Records, records);
    QFETCH(double, best);
    QFETCH(double, wordsBest);
    QFETCH(Speed, lessonBest);
    QCOMPARE(bestSpeed(records), best);
    QCOMPARE(bestSpeedOfMode(records, PracticeMode::words), wordsBest);
    QCOMPARE(bestSpeedByMode(records)[PracticeMode::words], wordsBest);
    QCOMPARE(bestSpeedFor(records, u"a"), lessonBest);
    const LessonSpeeds byLesson = bestSpeedByLesson(records);
    // Presence is checked apart from the value, so a lesson without practice runs must be missing
    // from the map, not listed with 0.
    QCOMPARE(byLesson.contains("a"), lessonBest.has_value());
    if (lessonBest)
        QCOMPARE(byLesson.value("a"), *lessonBest);
}

void TestRecordStats::newestRuns_data() {
    QTest::addColumn<Records>("records"); // newest first
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QStringList>("runs");
    const Records mixed{run("p5", PracticeMode::words, 5), game("g4", 4),
                        run("p3", PracticeMode::free, 3), game("g2", 2),
                        run("p1", PracticeMode::chinese, 1)};
    // The count limits the runs returned, not the records looked at: p5 is taken, g4 passed over,
    // and p3 makes two.
    QTest::newRow("the newest, games passed over")
        << mixed << qsizetype(2) << QStringList{"p5:5", "p3:3"};
    QTest::newRow("fewer runs than asked for")
        << mixed << qsizetype(20) << QStringList{"p5:5", "p3:3", "p1:1"};
    QTest::newRow("none asked for") << mixed << qsizetype(0) << QStringList{};
    QTest::newRow("only games") << Records{game("g2", 2), game("g1", 1)} << qsizetype(20)
                                << QStringList{};
}

void TestRecordStats::newestRuns() {
    QFETCH(Records, records);
    QFETCH(qsizetype, count);
    QTEST(lessonsOf(newestPracticeRuns(records, count)), "runs");
}

// The one-pass functions give the very same doubles as the functions of one figure, also
// where NaN and negative figures are involved.
void TestRecordStats::onePassAgreesWithEachFunction_data() {
    QTest::addColumn<Records>("records");
    QTest::newRow("empty") << Records{};
    QTest::newRow("a morning of games and practice") << mixedMorning();
    QTest::newRow("only games") << Records{game("a", 3, 40), game("b", {}, 70)};
    // NaN comes before the number in lesson a and after it in lesson b, so both ways of computing
    // must treat either order alike.
    QTest::newRow("NaN speeds and accuracy") << Records{
        run("a", PracticeMode::words, notANumber), run("a", PracticeMode::words, 40, notANumber),
        run("b", PracticeMode::keyboard, 30), run("b", PracticeMode::keyboard, notANumber),
        game("a", 5, notANumber)};
    // 0.1, 0.2 and 0.3 have no exact binary form, so adding in a different order could change the
    // last bits of a sum.
    QTest::newRow("negative and uneven speeds")
        << Records{run("a", PracticeMode::free, -3),      run("a", PracticeMode::free, 0.1),
                   run("b", PracticeMode::articles, 0.2), run("c", PracticeMode::articles, 0.3),
                   run("c", PracticeMode::chinese, 1e-9), game("c", 1, 0.7)};
}

void TestRecordStats::onePassAgreesWithEachFunction() {
    QFETCH(Records, records);
    const RecordTotals totals = recordTotals(records);
    QCOMPARE(totals.recordCount, records.size());
    QVERIFY(same(totals.totalDuration, totalDuration(records)));
    QVERIFY(same(totals.bestSpeed, bestSpeed(records)));
    QVERIFY(same(totals.averageAccuracy, averageAccuracy(records)));
    const ModeFigures bestByMode = bestSpeedByMode(records);
    // Modes without any record are compared too, so both ways must agree on what an unused mode
    // gives.
    for (const PracticeMode mode : allPracticeModes) {
        QVERIFY2(same(totals.averageSpeed[mode], averageSpeedFor(records, mode)),
                 qPrintable(practiceModeName(mode)));
        QVERIFY2(same(bestByMode[mode], bestSpeedOfMode(records, mode)),
                 qPrintable(practiceModeName(mode)));
    }
    const LessonSpeeds byLesson = bestSpeedByLesson(records);
    for (const PracticeRecord& r : records) {
        // An empty best must match a missing map entry, as for lesson b in the row of only games.
        // Lessons with several records are simply checked again.
        const Speed best = bestSpeedFor(records, r.lessonID);
        QVERIFY2(
            same(byLesson.contains(r.lessonID) ? Speed(byLesson.value(r.lessonID)) : Speed(), best),
            qPrintable(r.lessonID));
    }
}

int main(int argc, char** argv) {
    // TZ must be set before the tests ask for local times; tzset makes the C library read it
    // again. QTEST_MAIN would leave no place for this, hence the hand-written main.
    qputenv("TZ", "America/New_York");
    tzset();
    QCoreApplication app(argc, argv);
    TestRecordStats test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_record_stats.moc"
