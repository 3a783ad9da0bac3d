#pragma once

#include "models/date_time.h"

#include <QString>

namespace keyquill {

// Numbers as the interface writes them: rounded half away from zero to a whole number. A value
// that is not a number reads as 0 and absurd values are capped, so a broken record never shows
// as garbage.
QString formatRounded(double value);
// "42 字/分".
QString formatSpeed(double speed);
// A percentage given from 0 to 100 as "97%".
QString formatPercent(double percent);

// "mm:ss" of a whole number of seconds (rounded, never negative); minutes grow past 99.
QString formatClock(double seconds);
// "42 秒", "3 分钟", "1.5 小时".
QString formatDurationShort(double seconds);
// The local wall-clock time as "5月1日 09:05".
QString formatRecordDate(const DateTime& date);

} // namespace keyquill
