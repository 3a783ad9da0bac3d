/*
 * Checks how date-times held as microseconds since the epoch, with a UTC or local flag, are
 * written to ISO text and read back. Functions ending in _data supply rows to the test of the same
 * name, and local expectations come from QDateTime, so they follow the zone of the process. The
 * accepted and rejected texts are parsed both as a QString and as UTF-8 bytes, since the two
 * overloads must agree. The clock-change rows need New York time, which main sets before the
 * application object exists.
 */
#include "models/date_time.h"

#include <QDateTime>
#include <QTest>

#include <ctime>
#include <string_view>

using namespace keyquill;

class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesMillisecondsAndOptionalMicroseconds_data();
    void writesMillisecondsAndOptionalMicroseconds();
    void parsesAcceptedSpellings_data();
    void parsesAcceptedSpellings();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void roundTripsLocalTime();
    void readsLocalTimesByTheZoneRules_data();
    void readsLocalTimesByTheZoneRules();
};

namespace {
// QDateTime stops at milliseconds, so the last three digits are added after scaling: ms 120 and us
// 45 give a fraction of .120045. Keep us within 0 to 999.
qint64 localMicros(int y, int mo, int d, int h, int mi, int s, int ms, int us) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch() * 1000 + us;
}
} // namespace

void TestDateTime::writesMillisecondsAndOptionalMicroseconds_data() {
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local, no micro part")
        << localMicros(2024, 3, 5, 7, 8, 9, 120, 0) << false << "2024-03-05T07:08:09.120";
    QTest::newRow("local, micro part")
        << localMicros(2024, 3, 5, 7, 8, 9, 120, 45) << false << "2024-03-05T07:08:09.120045";
    // One day is 86,400 seconds, hence 86,400,000,000 microseconds. The three millisecond digits
    // are written even when they are zero.
    QTest::newRow("utc") << qint64(86'400'000'000) << true << "1970-01-02T00:00:00.000Z";
    // A negative count has to round down, not towards zero: -1 is the last microsecond of 1969,
    // not a moment in 1970.
    QTest::newRow("utc before the epoch") << qint64(-1) << true << "1969-12-31T23:59:59.999999Z";
}

void TestDateTime::writesMillisecondsAndOptionalMicroseconds() {
    QFETCH(qint64, micros);
    QFETCH(bool, utc);
    QFETCH(QString, expected);
    QCOMPARE(DateTime::fromMicros(micros, utc).toIsoString(), expected);
}

void TestDateTime::parsesAcceptedSpellings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<bool>("utc");
    QTest::newRow("written form") << "2024-03-05T07:08:09.120045"
                                  << localMicros(2024, 3, 5, 7, 8, 9, 120, 45) << false;
    QTest::newRow("space, no fraction")
        << "2024-03-05 07:08:09" << localMicros(2024, 3, 5, 7, 8, 9, 0, 0) << false;
    QTest::newRow("date only") << "2024-03-05" << localMicros(2024, 3, 5, 0, 0, 0, 0, 0) << false;
    QTest::newRow("zulu") << "1970-01-01T00:00:01.5Z" << qint64(1'500'000) << true;
    // Eight in the morning at +08:00 is midnight UTC, so the count is 0. A text with an offset
    // comes back flagged as UTC.
    QTest::newRow("offset") << "1970-01-01T08:00:00+08:00" << qint64(0) << true;
    // Midnight at -01:30 is 01:30 UTC: 5,400 seconds, or 5,400,000,000 microseconds.
    QTest::newRow("compact offset") << "1970-01-01T00:00:00-0130" << qint64(5'400'000'000) << true;
    // Digits after the sixth are cut off; rounding would give 123457.
    QTest::newRow("nanoseconds truncated")
        << "1970-01-01T00:00:00.123456789Z" << qint64(123456) << true;
    QTest::newRow("whitespace around") << " \t2024-03-05\n"
                                       << localMicros(2024, 3, 5, 0, 0, 0, 0, 0) << false;
    // In UTF-8 these two spaces take three bytes and two bytes, so the byte overload has to trim
    // whole sequences, not single bytes.
    QTest::newRow("ideographic spaces around") << QStringLiteral("\u30002024-03-05\u00a0")
                                               << localMicros(2024, 3, 5, 0, 0, 0, 0, 0) << false;
}

void TestDateTime::parsesAcceptedSpellings() {
    QFETCH(QString, text);
    QFETCH(qint64, micros);
    QFETCH(bool, utc);
    // The text as a string, and as the UTF-8 bytes a file holds.
    const QByteArray utf8 = text.toUtf8();
    for (const auto& parsed :
         {DateTime::parse(text), DateTime::parse(std::string_view(utf8.data(), utf8.size()))}) {
        QVERIFY(parsed);
        QCOMPARE(parsed->microsSinceEpoch(), micros);
        QCOMPARE(parsed->isUtc(), utc);
    }
}

void TestDateTime::rejectsMalformed_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "yesterday";
    QTest::newRow("month 13") << "2024-13-01T00:00:00.000";
    QTest::newRow("february 30") << "2024-02-30";
    QTest::newRow("hour 25") << "2024-01-01T25:00:00";
    QTest::newRow("trailing junk") << "2024-01-01T10:00:00.000abc";
    QTest::newRow("two-digit year") << "24-01-01";
    QTest::newRow("fraction without digits") << "2024-01-01T10:00:00.";
    // Six-digit years beyond what a microsecond count holds, in either zone.
    QTest::newRow("year beyond the count, utc") << "+812026-01-01T00:00:00.5-0130";
    // A signed 64-bit microsecond count reaches about 292,000 years either side of 1970, so this
    // year would overflow it.
    QTest::newRow("year beyond the count, local") << "-300000-01-01T00:00:00";
    // Unicode classes these characters as digits, so a test such as QChar::isDigit would let them
    // through.
    QTest::newRow("full-width digits") << QStringLiteral("２０２４-03-05");
    QTest::newRow("letter after the date") << QStringLiteral("2024-03-05é");
}

void TestDateTime::rejectsMalformed() {
    QFETCH(QString, text);
    QVERIFY(!DateTime::parse(text));
    const QByteArray utf8 = text.toUtf8();
    QVERIFY(!DateTime::parse(std::string_view(utf8.data(), utf8.size())));
}

void TestDateTime::roundTripsLocalTime() {
    // 999 ms and 1 µs force the six-digit form, .999001. In New York this moment is already
    // 2026-01-01 in UTC, so the date check below also shows that the local day is used.
    const auto original = DateTime::fromMicros(localMicros(2025, 12, 31, 23, 59, 59, 999, 1));
    const auto back = DateTime::parse(original.toIsoString());
    QVERIFY(back);
    QCOMPARE(*back, original);
    QCOMPARE(back->date(), QDate(2025, 12, 31));
}

// Parsing reads local dates through a per-day offset cache; it must agree with the zone rules,
// on the days of a clock change too.
void TestDateTime::readsLocalTimesByTheZoneRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // The text doubles as the row name and as the expected output, so rows must be in the written
    // form with three fraction digits.
    auto row = [](const char* text, QDate d, QTime t) {
        QTest::newRow(text) << QString::fromLatin1(text) << QDateTime(d, t);
    };
    row("2024-01-15T08:30:00.000", QDate(2024, 1, 15), QTime(8, 30));
    row("2024-07-15T23:59:59.999", QDate(2024, 7, 15), QTime(23, 59, 59, 999));
    row("2024-03-10T01:30:00.000", QDate(2024, 3, 10), QTime(1, 30));
    // The clock jumps from 02:00 to 03:00 on this day, so this row is at -4 hours while the one
    // above is at -5: one offset for the whole day would fail.
    row("2024-03-10T03:30:00.000", QDate(2024, 3, 10), QTime(3, 30));
    row("2024-03-11T00:00:00.000", QDate(2024, 3, 11), QTime(0, 0));
    row("2024-11-03T00:30:00.000", QDate(2024, 11, 3), QTime(0, 30));
    // The hour from 01:00 to 02:00 happens twice on this day. The rows stay outside it, because a
    // local text there names two moments.
    row("2024-11-03T03:00:00.000", QDate(2024, 11, 3), QTime(3, 0));
}

void TestDateTime::readsLocalTimesByTheZoneRules() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // The process runs in New York time, where 2024-03-10 has 23 hours and 2024-11-03 has 25.
    QCOMPARE(QDateTime(QDate(2024, 3, 9), QTime(12, 0)).offsetFromUtc(), -5 * 3600);
    // Both offsets together prove that the zone setting took effect; in a zone without clock
    // changes the rows would test nothing special.
    QCOMPARE(QDateTime(QDate(2024, 3, 11), QTime(12, 0)).offsetFromUtc(), -4 * 3600);
    for (int pass = 0; pass < 2; ++pass) { // the second pass reads from the cache
        const auto parsed = DateTime::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->microsSinceEpoch(), expected.toMSecsSinceEpoch() * 1000);
        QCOMPARE(parsed->toIsoString(), text);
    }
}

int main(int argc, char** argv) {
    // The zone must be in place before the first local time is worked out, and tzset makes the C
    // library read the variable again.
    qputenv("TZ", "America/New_York");
    tzset();
    QCoreApplication app(argc, argv);
    TestDateTime test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_date_time.moc"
