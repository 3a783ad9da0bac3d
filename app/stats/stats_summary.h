#pragma once

#include "models/record.h"
#include "stats/charts.h"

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

// Everything the statistics screen shows about the records, gathered in one walk over them:
// with tens of thousands of records, one pass instead of one per figure.
struct StatsSummary {
    qsizetype recordCount = 0;
    double totalDuration = 0;                                // seconds, all records
    double bestSpeed = 0;                                    // practice records only; 0 when none
    double averageAccuracy = 0;                              // all records; 0 when none
    std::array<double, barChartModes.size()> averageSpeed{}; // per mode of barChartModes
    // The newest practice runs, oldest first.
    std::vector<TrendPoint> speedTrend;
    std::vector<TrendPoint> accuracyTrend;
};

// `records` newest first, as the store keeps them.
StatsSummary summarizeRecords(const QList<PracticeRecord>& records);

} // namespace keyquill
