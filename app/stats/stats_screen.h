#pragma once

#include "models/routes.h"
#include "stats/stats_record_list.h"
#include "stats/stats_summary.h"
#include "ui/app_context.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QScrollArea;

namespace keyquill {

class ConfirmDialog;
class ModeBarChart;
class HeadingRow;
class StatTile;
class TrendChart;
class WeakKeysSection;

// The values of the four summary tiles: record count, total time, best speed, accuracy.
QStringList statsTileValues(const RecordTotals& totals);

// The statistics page: summary tiles, speed and accuracy trends of the latest practice runs,
// the average speed per mode, the weak keys and the latest records, with a way to clear them all.
// It keeps no state of its own and re-reads the store whenever the store changes.
class StatsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit StatsScreen(const AppContext& context, QWidget* parent = nullptr);
    ~StatsScreen() override;

    void refresh();
    // Asks whether to clear every record; a yes while the page is still shown clears them.
    void confirmClear();

    // The list shows this many of the newest records.
    static constexpr qsizetype listedRecords = 60;
    // From this content width on, the two trend cards stand side by side.
    static constexpr int sideBySideWidth = 760;
    static constexpr int maxContentWidth = 1080;

    WeakKeysSection* weakKeys() const { return weakKeys_; }

private:
    AppContext context_;
    QScrollArea* scroll_;
    QWidget* clearPill_;
    std::array<StatTile*, 4> tiles_{};
    QWidget* emptyState_;
    QWidget* trendCards_;
    TrendChart* speedTrend_;
    TrendChart* accuracyTrend_;
    QWidget* barCard_;
    WeakKeysSection* weakKeys_;
    ModeBarChart* modeBars_;
    HeadingRow* recordHeading_;
    QWidget* recordCard_;
    StatsRecordList* recordList_;
    QPointer<ConfirmDialog> confirm_;
};

} // namespace keyquill
