#pragma once

#include "models/record.h"
#include "stats/charts.h"
#include "store/record_stats.h"

#include <QList>

#include <array>
#include <vector>

namespace keyquill {

// The practice modes that get a bar in the per-mode chart, in chart order (games have none).
inline constexpr std::array<PracticeMode, 5> barChartModes = {
    PracticeMode::keyboard, PracticeMode::words, PracticeMode::articles, PracticeMode::chinese,
    PracticeMode::free};

// How many practice runs the trend charts show.
inline constexpr qsizetype trendLength = 20;

// Everything the statistics screen shows about the records: the figures of recordTotals and
// the newest practice runs as the points of the two trend charts.
struct StatsSummary {
    RecordTotals totals;
    // The newest trendLength practice runs (newestPracticeRuns), oldest first.
    std::vector<TrendPoint> speedTrend;
    std::vector<TrendPoint> accuracyTrend;
};

// `records` newest first, as the store keeps them.
StatsSummary summarizeRecords(const QList<PracticeRecord>& records);

} // namespace keyquill
