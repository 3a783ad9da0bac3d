#pragma once

#include "models/date_time.h"

#include <QString>

namespace keyquill {

// "mm:ss" of a whole number of seconds (rounded, never negative); minutes grow past 99.
QString formatClock(double seconds);
// "42 秒", "3 分钟", "1.5 小时".
QString formatDurationShort(double seconds);
// The local wall-clock time as "5月1日 09:05".
QString formatRecordDate(const DateTime& date);

} // namespace keyquill
