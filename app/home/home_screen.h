#pragma once

#include "models/record.h"
#include "models/routes.h"
#include "theme/icons.h"
#include "ui/app_context.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace keyquill {

class AppCard;
class ClickableWidget;
struct KeyStats;
class ModeCard;
class Pill;
class ResponsiveGrid;
class StatTile;
class TextLine;

// The first screen: a greeting, the one-click start of the basic keyboard lesson, today's and
// the overall figures, a card per practice mode and the latest records. It keeps no state of its
// own and re-reads the store whenever the store changes.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(const AppContext& context, QWidget* parent = nullptr);

    void refresh();

    // "早上好" (5–10), "中午好" (11–12), "下午好" (13–17), "晚上好" (otherwise).
    static QString greetingFor(int hour);
    // The local hour the greeting uses; tests replace it.
    void setHourSource(std::function<int()> hour);

    // "今日建议：专项练习 F、G、B": the hero card's line with the three weakest keys once there
    // is enough data; empty before.
    static QString drillSuggestion(const KeyStats& stats);
    // The line on the hero card that opens a drill; hidden without a suggestion.
    ClickableWidget* suggestionLink() const;

    // Every icon the page may show at rest, at its size, for drawing them ahead.
    static QList<IconDrawing> iconDrawings();

    // The number of recent rows shown at most.
    static constexpr int recentLimit = 4;

private:
    void build();
    void refreshRecent();

    AppContext context_;
    std::function<int()> hour_;
    TextLine* greeting_ = nullptr;
    QWidget* heroCard_ = nullptr;
    Pill* idlePill_ = nullptr;
    Pill* donePill_ = nullptr;
    StatTile* todayTile_ = nullptr;
    StatTile* streakTile_ = nullptr;
    StatTile* speedTile_ = nullptr;
    StatTile* accuracyTile_ = nullptr;
    TextLine* exerciseCount_ = nullptr;
    ResponsiveGrid* modeGrid_ = nullptr;
    AppCard* recentCard_ = nullptr;
    QVBoxLayout* recentLayout_ = nullptr;
    QList<PracticeRecord> recentShown_; // the records the card shows; empty: the empty state
    bool recentBuilt_ = false;
    bool recentKnown_ = false; // the records were in when the card was built
};

} // namespace keyquill
