#include "stats/stats_summary.h"

#include <algorithm>

namespace keyquill {

StatsSummary summarizeRecords(const QList<PracticeRecord>& records) {
    StatsSummary s;
    s.recordCount = records.size();
    double accuracySum = 0;
    std::array<double, barChartModes.size()> speedSum{};
    std::array<qsizetype, barChartModes.size()> modeCount{};
    for (const PracticeRecord& r : records) {
        s.totalDuration += r.duration;
        accuracySum += r.accuracy;
        if (r.mode == PracticeMode::game)
            continue;
        s.bestSpeed = std::max(s.bestSpeed, r.speed);
        const auto slot = static_cast<size_t>(
            std::find(barChartModes.begin(), barChartModes.end(), r.mode) - barChartModes.begin());
        if (slot < barChartModes.size()) {
            speedSum[slot] += r.speed;
            ++modeCount[slot];
        }
        if (qsizetype(s.speedTrend.size()) < trendLength) {
            s.speedTrend.push_back({r.date, r.speed});
            s.accuracyTrend.push_back({r.date, r.accuracy});
        }
    }
    if (s.recordCount > 0)
        s.averageAccuracy = accuracySum / double(s.recordCount);
    for (size_t i = 0; i < barChartModes.size(); ++i)
        s.averageSpeed[i] = modeCount[i] == 0 ? 0 : speedSum[i] / double(modeCount[i]);
    std::reverse(s.speedTrend.begin(), s.speedTrend.end());
    std::reverse(s.accuracyTrend.begin(), s.accuracyTrend.end());
    return s;
}

} // namespace keyquill
