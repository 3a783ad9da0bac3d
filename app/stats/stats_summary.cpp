/*
 * Turns the store's records into totals and chart points; both trends are filled from the same
 * runs in one pass, so point i of each belongs to the same run.
 */
#include "stats/stats_summary.h"

namespace keyquill {

StatsSummary summarizeRecords(const QList<PracticeRecord>& records) {
    StatsSummary s;
    s.totals = recordTotals(records);
    const QList<PracticeRecord> runs = newestPracticeRuns(records, trendLength);
    s.speedTrend.reserve(size_t(runs.size()));
    s.accuracyTrend.reserve(size_t(runs.size()));
    // The charts run from left to right: oldest first.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        s.speedTrend.push_back({it->date, it->speed});
        s.accuracyTrend.push_back({it->date, it->accuracy});
    }
    return s;
}

} // namespace keyquill
