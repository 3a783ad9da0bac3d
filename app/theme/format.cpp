#include "theme/format.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

// `value` rounded half away from zero; not-a-number reads as 0, magnitudes are capped.
qint64 wholeNumber(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double cap = 1e15;
    return static_cast<qint64>(std::round(std::clamp(value, -cap, cap)));
}

// Seconds rounded half away from zero, at least 0. Non-numbers read as 0 and absurd values
// are capped, so a broken record never turns into undefined arithmetic.
qint64 wholeSeconds(double seconds) {
    return seconds > 0 ? wholeNumber(seconds) : 0;
}

QString twoDigits(qint64 v) {
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

QString formatRounded(double value) {
    return QString::number(wholeNumber(value));
}

QString formatSpeed(double speed) {
    return formatRounded(speed) + QStringLiteral(" 字/分");
}

QString formatPercent(double percent) {
    return formatRounded(percent) + u'%';
}

QString formatClock(double seconds) {
    const qint64 s = wholeSeconds(seconds);
    return twoDigits(s / 60) + u':' + twoDigits(s % 60);
}

QString formatDurationShort(double seconds) {
    const qint64 s = wholeSeconds(seconds);
    if (s < 60)
        return QString::number(s) + QStringLiteral(" 秒");
    const qint64 m = s / 60;
    if (m < 60)
        return QString::number(m) + QStringLiteral(" 分钟");
    return QString::number(double(m) / 60.0, 'f', 1) + QStringLiteral(" 小时");
}

QString formatRecordDate(const DateTime& date) {
    const qint64 micros = date.microsSinceEpoch();
    const qint64 ms = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    return QString::number(local.date().month()) + u'月' + QString::number(local.date().day()) +
           QStringLiteral("日 ") + twoDigits(local.time().hour()) + u':' +
           twoDigits(local.time().minute());
}

} // namespace keyquill
