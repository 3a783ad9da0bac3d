/*
 * Formats and parses points in time held as a microsecond count since 1970 plus a UTC flag.
 * Formatting takes the calendar fields from QDateTime and the digits below a millisecond from the
 * count itself. Parsing walks the text once with Scanner, through date, time and zone, then
 * converts local times by a cached day offset where that is steady and everything else through
 * QDateTime. A numeric offset is applied but not kept.
 */
#include "models/date_time.h"

#include <QDateTime>
#include <QHash>
#include <QtNumeric>

#include <chrono>
#include <climits>

namespace keyquill {

namespace {

// Rounds toward negative infinity, where C++ division truncates toward zero: -1 / 1000 is 0, and
// the correction makes it -1. b must not be zero.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

QDateTime toQDateTime(qint64 micros, bool utc) {
    const qint64 ms = floorDiv(micros, 1000);
    return utc ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms);
}

// Pads but never cuts a longer number. A minus sign would end up behind the zeros, so toIsoString
// writes the year's sign itself.
void appendPadded(QString& out, qint64 value, int width) {
    out += QString::number(value).rightJustified(width, u'0');
}

// value * scale + extra, or none when it does not fit: six-digit years reach further from 1970
// than a microsecond count can.
std::optional<qint64> scaledPlus(qint64 value, qint64 scale, qint64 extra) {
    qint64 scaled = 0;
    qint64 sum = 0;
    if (qMulOverflow(value, scale, &scaled) || qAddOverflow(scaled, extra, &sum))
        return std::nullopt;
    return sum;
}

// A small cursor over the text being parsed.
struct Scanner {
    QStringView s;
    qsizetype i = 0;

    bool atEnd() const { return i >= s.size(); }
    // The null QChar returned at the end equals neither sign character, so parse can test for a
    // sign without checking for the end.
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    bool eat(char16_t c) {
        if (!atEnd() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Exactly n digits.
    std::optional<int> digits(int n) {
        // Checked first so that s[i + k] stays in range. i moves only once all n digits have
        // passed, so a failed read consumes nothing.
        if (i + n > s.size())
            return std::nullopt;
        int v = 0;
        for (int k = 0; k < n; ++k) {
            const char16_t c = s[i + k].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v = v * 10 + (c - u'0');
        }
        i += n;
        return v;
    }
};

// The local UTC offset of a calendar day, when it is the same from its first to its last
// second (none on a day with a zone transition). Reading a file of many dates would otherwise
// ask the C library once per date, and it checks the zone file on every such call. Entries are
// forgotten after a second, so a change of the system's zone is picked up.
std::optional<int> steadyLocalOffset(QDate date) {
    struct Cache {
        QHash<qint64, int> offsets; // julian day -> seconds east of UTC, INT_MIN: not steady
        std::chrono::steady_clock::time_point filled;
    };
    // One cache per thread, so no lock is needed.
    thread_local Cache cache;
    const auto now = std::chrono::steady_clock::now();
    if (now - cache.filled > std::chrono::seconds(1)) {
        cache.offsets.clear();
        cache.filled = now;
    }
    auto it = cache.offsets.constFind(date.toJulianDay());
    if (it == cache.offsets.constEnd()) {
        const QDateTime first(date, QTime(0, 0));
        const QDateTime last(date, QTime(23, 59, 59));
        const bool steady =
            first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc();
        // An unsteady day is stored too, so further dates on it skip the two conversions until the
        // cache is cleared.
        it = cache.offsets.insert(date.toJulianDay(), steady ? first.offsetFromUtc() : INT_MIN);
    }
    if (*it == INT_MIN)
        return std::nullopt;
    return *it;
}

} // namespace

QDate DateTime::date() const {
    return toQDateTime(micros_, utc_).date();
}

QString DateTime::toIsoString() const {
    const QDateTime dt = toQDateTime(micros_, utc_);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    out.reserve(32);
    const int year = d.year();
    if (year >= 0 && year <= 9999) {
        appendPadded(out, year, 4);
    } else {
        out += year < 0 ? u'-' : u'+';
        appendPadded(out, year < 0 ? -qint64(year) : year, 6);
    }
    out += u'-';
    appendPadded(out, d.month(), 2);
    out += u'-';
    appendPadded(out, d.day(), 2);
    out += u'T';
    appendPadded(out, t.hour(), 2);
    out += u':';
    appendPadded(out, t.minute(), 2);
    out += u':';
    appendPadded(out, t.second(), 2);
    out += u'.';
    appendPadded(out, t.msec(), 3);
    // What is left below the millisecond, 0 to 999 even before 1970: 1,234,567 gives 567 and
    // prints as .234567, while -1 gives 999 after a floored millisecond of .999.
    const qint64 micro = micros_ - floorDiv(micros_, 1000) * 1000;
    if (micro != 0)
        appendPadded(out, micro, 3);
    if (utc_)
        out += u'Z';
    return out;
}

std::optional<DateTime> DateTime::parse(QStringView text) {
    Scanner sc{text.trimmed()};
    int sign = 1;
    std::optional<int> year;
    if (sc.peek() == u'+' || sc.peek() == u'-') {
        // The comma expression consumes the plus sign and yields 1. A signed year needs exactly
        // six digits, so +012024 is read and +12024 is refused.
        sign = sc.eat(u'-') ? -1 : (sc.eat(u'+'), 1);
        year = sc.digits(6);
    } else {
        year = sc.digits(4);
    }
    if (!year || !sc.eat(u'-'))
        return std::nullopt;
    const auto month = sc.digits(2);
    if (!month || !sc.eat(u'-'))
        return std::nullopt;
    const auto day = sc.digits(2);
    if (!day)
        return std::nullopt;
    const QDate date(sign * *year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    qint64 fractionMicros = 0;
    if (sc.eat(u'T') || sc.eat(u't') || sc.eat(u' ')) {
        const auto h = sc.digits(2);
        if (!h || !sc.eat(u':'))
            return std::nullopt;
        const auto m = sc.digits(2);
        if (!m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (sc.eat(u':')) {
            const auto s = sc.digits(2);
            if (!s)
                return std::nullopt;
            second = *s;
            if (sc.eat(u'.') || sc.eat(u',')) {
                int n = 0;
                // The weight in microseconds of the next digit: .25 adds 200,000 and then 50,000.
                // Digits seven to nine are consumed but cut, not rounded.
                qint64 scale = 100000;
                // isDigit also accepts digits of other scripts; the limit of 128 keeps only ASCII
                // ones, for which subtracting '0' gives the value.
                while (!sc.atEnd() && sc.peek().isDigit() && sc.peek().unicode() < 128) {
                    if (n < 6)
                        fractionMicros += (sc.peek().unicode() - u'0') * scale;
                    scale /= 10;
                    ++n;
                    ++sc.i;
                }
                if (n == 0 || n > 9)
                    return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }

    bool utc = false;
    int offsetMinutes = 0;
    if (sc.eat(u'Z') || sc.eat(u'z')) {
        utc = true;
    } else if (sc.peek() == u'+' || sc.peek() == u'-') {
        const int offSign = sc.eat(u'-') ? -1 : (sc.eat(u'+'), 1);
        const auto oh = sc.digits(2);
        if (!oh)
            return std::nullopt;
        // Both the colon and the minutes are optional: +08, +0800 and +08:00 all give 480 minutes.
        sc.eat(u':');
        int om = 0;
        if (!sc.atEnd()) {
            const auto m = sc.digits(2);
            if (!m)
                return std::nullopt;
            om = *m;
        }
        if (*oh > 23 || om > 59)
            return std::nullopt;
        utc = true;
        offsetMinutes = offSign * (*oh * 60 + om);
    }
    // Trailing text makes the whole string invalid.
    if (!sc.atEnd())
        return std::nullopt;

    if (!utc) {
        if (const auto offset = steadyLocalOffset(date)) {
            // Julian day 2440588 is 1970-01-01, so this counts seconds since then on the local
            // clock. The offset is east of UTC and is subtracted: midnight on 1970-01-02 at eight
            // hours east is 86,400 - 28,800 = 57,600.
            const qint64 localSecs =
                (date.toJulianDay() - 2440588) * 86400 + hour * 3600 + minute * 60 + second;
            const auto micros = scaledPlus(localSecs - *offset, 1'000'000, fractionMicros);
            if (!micros)
                return std::nullopt;
            return DateTime(*micros, false);
        }
    }
    const QTime time(hour, minute, second);
    // Local times get here only on days without a steady offset, where QDateTime has to find the
    // offset for the time itself.
    const QDateTime dt = utc ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time);
    if (!dt.isValid())
        return std::nullopt;
    const auto micros =
        scaledPlus(dt.toMSecsSinceEpoch() - qint64(offsetMinutes) * 60'000, 1000, fractionMicros);
    if (!micros)
        return std::nullopt;
    return DateTime(*micros, utc);
}

} // namespace keyquill
