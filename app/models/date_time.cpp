/*
 * Converts a microsecond count since 1970 to ISO 8601 text and back. Calendar work goes through
 * QDateTime, which holds only milliseconds, so the last three digits are split off before a
 * conversion and added back by hand. Both parse overloads trim their input and pass it to one
 * templated parser, which reads it through a cursor and rejects leftovers. A local time usually
 * takes its UTC offset from a short-lived per-thread cache; UTC values and days with a zone change
 * go through QDateTime instead.
 */
#include "models/date_time.h"

#include <QDateTime>
#include <QHash>
#include <QtNumeric>

#include <algorithm>
#include <chrono>
#include <climits>
#include <limits>
#include <string_view>
#include <type_traits>

namespace keyquill {

namespace {

// C++ division truncates towards zero, which would round times before 1970 up. Rounding down keeps
// the remainder in 0..999: -1 microsecond is millisecond -1 plus 999 microseconds, not millisecond
// 0 minus 1.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

QDateTime toQDateTime(qint64 micros, bool utc) {
    const qint64 ms = floorDiv(micros, 1000);
    return utc ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms);
}

// A value wider than `width` is written whole, not cut. A minus sign would count towards the
// width, so callers pass magnitudes.
void appendPadded(QString& out, qint64 value, int width) {
    out += QString::number(value).rightJustified(width, u'0');
}

// value * scale + extra, or none when it does not fit: six-digit years reach further from 1970
// than a microsecond count can.
std::optional<qint64> scaledPlus(qint64 value, qint64 scale, qint64 extra) {
    qint64 scaled = 0;
    qint64 sum = 0;
    // The addition runs only when the product fitted, so `scaled` is valid by then.
    if (qMulOverflow(value, scale, &scaled) || qAddOverflow(scaled, extra, &sum))
        return std::nullopt;
    return sum;
}

// A small cursor over the text being parsed: UTF-16 (QStringView) or UTF-8 bytes
// (std::string_view), of which only ASCII is ever accepted.
template <class View> struct Scanner {
    View s;
    qsizetype i = 0;

    qsizetype size() const { return qsizetype(s.size()); }
    // Does no bounds check; callers test the position first. The unsigned cast keeps UTF-8 bytes
    // from 0x80 up out of the negative range, so they match no ASCII character.
    char16_t at(qsizetype k) const {
        if constexpr (std::is_same_v<View, QStringView>)
            return s[k].unicode();
        else
            return static_cast<unsigned char>(s[std::size_t(k)]);
    }
    bool atEnd() const { return i >= size(); }
    // Zero at the end matches no digit, sign or separator, so loops on peek() stop there without a
    // separate bounds test.
    char16_t peek() const { return atEnd() ? char16_t(0) : at(i); }
    bool eat(char16_t c) {
        if (!atEnd() && at(i) == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Exactly n digits.
    std::optional<int> digits(int n) {
        if (i + n > size())
            return std::nullopt;
        int v = 0;
        for (int k = 0; k < n; ++k) {
            const char16_t c = at(i + k);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v = v * 10 + (c - u'0');
        }
        // The cursor moves only after all n digits are read; a failed call leaves it where it was.
        i += n;
        return v;
    }
};

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The local UTC offset of a calendar day, when it is the same from its first to its last
// second (none on a day with a zone transition). Reading a file of many dates would otherwise
// ask the C library once per date, and it checks the zone file on every such call. Entries are
// forgotten after a second, so a change of the system's zone is picked up.
std::optional<int> steadyLocalOffset(QDate date) {
    struct Cache {
        QHash<qint64, int> offsets; // julian day -> seconds east of UTC, INT_MIN: not steady
        std::chrono::steady_clock::time_point filled;
        // The day asked for last: a file's dates mostly come many to a day.
        qint64 lastDay = std::numeric_limits<qint64>::min();
        int lastOffset = INT_MIN;
    };
    // One cache per thread, so lookups need no lock.
    thread_local Cache cache;
    const auto now = std::chrono::steady_clock::now();
    if (now - cache.filled > std::chrono::seconds(1)) {
        cache.offsets.clear();
        // The one-day shortcut has to be reset along with the table, or a run of equal dates would
        // keep using the old zone's offset.
        cache.lastDay = std::numeric_limits<qint64>::min();
        cache.filled = now;
    }
    const qint64 day = date.toJulianDay();
    if (day != cache.lastDay) {
        auto it = cache.offsets.constFind(day);
        if (it == cache.offsets.constEnd()) {
            const QDateTime first(date, QTime(0, 0));
            const QDateTime last(date, QTime(23, 59, 59));
            const bool steady =
                first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc();
            // Days that are not steady are stored too, as INT_MIN, so they are not worked out
            // again on each call.
            it = cache.offsets.insert(day, steady ? first.offsetFromUtc() : INT_MIN);
        }
        cache.lastDay = day;
        cache.lastOffset = *it;
    }
    if (cache.lastOffset == INT_MIN)
        return std::nullopt;
    return cache.lastOffset;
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
        // Years outside 0..9999 take a sign and six digits, the form the parser expects after a
        // sign: year -44 becomes "-000044". Widening before the negation keeps it from overflowing
        // an int.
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
    // The part QDateTime could not hold, 0..999 even before 1970. For 1234567 microseconds the
    // milliseconds print as "234" and this adds "567", giving ".234567".
    const qint64 micro = micros_ - floorDiv(micros_, 1000) * 1000;
    if (micro != 0)
        appendPadded(out, micro, 3);
    if (utc_)
        out += u'Z';
    return out;
}

namespace {

template <class View> std::optional<DateTime> parseScanned(Scanner<View> sc) {
    int sign = 1;
    std::optional<int> year;
    if (sc.peek() == u'+' || sc.peek() == u'-') {
        // The comma expression consumes the "+" and yields 1.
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
    // Also turns away days that do not exist, such as 30 February, and year 0, which QDate does
    // not have.
    const QDate date(sign * *year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    // These defaults make a date alone mean midnight. Once a separator is read, hour and minute
    // are required and seconds stay optional.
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
                // The weight of the first fraction digit in microseconds: ".5" gives 500000.
                // Digits past the sixth are counted but dropped without rounding, so ".1234567"
                // gives 123456.
                qint64 scale = 100000;
                while (isAsciiDigit(sc.peek())) {
                    if (n < 6)
                        fractionMicros += (sc.peek() - u'0') * scale;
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
        // The colon is optional, so "+08:00", "+0800" and "+08" all give 480 minutes.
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
    if (!sc.atEnd())
        return std::nullopt;

    if (!utc) {
        if (const auto offset = steadyLocalOffset(date)) {
            // 2440588 is the Julian day of 1970-01-01, so this is the wall-clock time in seconds
            // since then. Taking off the offset gives UTC: 08:00 on 1970-01-02, at 28800 seconds
            // east, becomes 86400.
            const qint64 localSecs =
                (date.toJulianDay() - 2440588) * 86400 + hour * 3600 + minute * 60 + second;
            const auto micros = scaledPlus(localSecs - *offset, 1'000'000, fractionMicros);
            if (!micros)
                return std::nullopt;
            return DateTime::fromMicros(*micros, false);
        }
    }
    // Reached by UTC values and by local times on a day whose offset is not steady, where
    // QDateTime has to pick the offset for that moment.
    const QTime time(hour, minute, second);
    const QDateTime dt = utc ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time);
    if (!dt.isValid())
        return std::nullopt;
    // A written offset is subtracted to reach UTC: 08:00 at +08:00 loses 28,800,000 ms and becomes
    // 00:00. The fraction is added last because `dt` holds whole seconds.
    const auto micros =
        scaledPlus(dt.toMSecsSinceEpoch() - qint64(offsetMinutes) * 60'000, 1000, fractionMicros);
    if (!micros)
        return std::nullopt;
    return DateTime::fromMicros(*micros, utc);
}

// The whitespace QStringView::trimmed() takes off that ASCII holds.
bool isAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::optional<DateTime> DateTime::parse(QStringView text) {
    return parseScanned(Scanner<QStringView>{text.trimmed()});
}

std::optional<DateTime> DateTime::parse(std::string_view utf8) {
    std::string_view core = utf8;
    while (!core.empty() && isAsciiSpace(core.front()))
        core.remove_prefix(1);
    while (!core.empty() && isAsciiSpace(core.back()))
        core.remove_suffix(1);
    // Tries the bytes as they are first, which spares the usual date a conversion to UTF-16.
    if (auto date = parseScanned(Scanner<std::string_view>{core}))
        return date;
    // A date accepts only ASCII, but other whitespace may surround it.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // For pure ASCII the UTF-16 path would trim and read the same characters, so the failure is
    // final.
    if (ascii)
        return std::nullopt;
    return parse(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace keyquill
