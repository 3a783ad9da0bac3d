#pragma once

#include <QDate>
#include <QString>

#include <compare>
#include <optional>
#include <string_view>

namespace keyquill {

// A point in time with microsecond precision, held either as local wall-clock time (every
// date the program creates) or as UTC (only when read from a string with a zone designator).
// QDateTime stops at milliseconds, which is why this type exists.
class DateTime {
public:
    DateTime() = default;
    static DateTime fromMicros(qint64 microsSinceEpoch, bool utc = false) {
        return DateTime(microsSinceEpoch, utc);
    }

    qint64 microsSinceEpoch() const { return micros_; }
    bool isUtc() const { return utc_; }
    // The calendar day in the value's own zone (local time, or UTC for UTC values).
    QDate date() const;

    // ISO 8601 extended form: milliseconds always, microseconds only when not zero,
    // "Z" only for UTC values; local values carry no zone designator.
    QString toIsoString() const;
    // Accepts the form written above, a date alone, "T" or a space between date and time,
    // 1 to 9 fraction digits, and "Z" or a numeric offset (then the value is UTC). None for a
    // date too far from 1970 for a microsecond count (beyond about 292,000 years).
    static std::optional<DateTime> parse(QStringView text);
    // The same over UTF-8 text, as a JSON document holds it.
    static std::optional<DateTime> parse(std::string_view utf8);

    friend bool operator==(const DateTime& a, const DateTime& b) {
        return a.micros_ == b.micros_ && a.utc_ == b.utc_;
    }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.micros_ <=> b.micros_;
    }

private:
    DateTime(qint64 micros, bool utc)
        : micros_(micros)
        , utc_(utc) {}
    qint64 micros_ = 0;
    bool utc_ = false;
};

// The decimal text of a microsecond count: how every id the program creates is written.
inline QString idFromMicros(qint64 micros) {
    return QString::number(micros);
}

} // namespace keyquill
