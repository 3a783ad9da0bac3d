#pragma once

#include "ui/card_action.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace keyquill {

class GameEngineBase;

// How a run ended, as the finished card tells it.
enum class GameOutcome {
    cleared,  // every word of the level cleared: "关卡完成"
    gameOver, // out of lives: "游戏结束"
    timeUp,   // the time limit ran out: "时间到 · 本轮结束"
};
GameOutcome gameOutcome(const GameEngineBase& game);

// The cleared count of the cards: "hits/words" for the falling game, else the hits.
QString clearedCount(const GameEngineBase& game);
// Correct keys ÷ all judged keys, in whole percent (halves away from zero); 100 before any key.
int gameAccuracy(const GameEngineBase& game);
// The paused card's line: "得分 …", "已消除 … 个词语" and, for the timed games, "剩余 mm:ss".
QString pausedSummary(const GameEngineBase& game);

// The layer over the stage while a run is paused or over: the board dimmed and, in the middle,
// a dark card with what happened and what to do next. For the set-up panel it holds the panel,
// centred and scrolling when it is taller than the stage.
class GameOverlay final : public QWidget {
    Q_OBJECT
public:
    using Action = CardAction;

    // The set-up panel over a scrim of 55 %; the overlay takes the panel as its scroll content.
    static GameOverlay* setup(QWidget* panel, QWidget* parent);
    static GameOverlay* paused(const GameEngineBase& game, std::vector<Action> actions,
                               QWidget* parent);
    // `best`: the level's best stored score, this run included; 0 shows no best line.
    static GameOverlay* finished(const GameEngineBase& game, int best, std::vector<Action> actions,
                                 QWidget* parent);

    static constexpr int cardWidth = 460;
    static constexpr double setupScrim = 0.55, pausedScrim = 0.50, finishedScrim = 0.58;

    // The set-up panel's width for a stage of this width: less 16, within 320..860.
    static int setupWidthFor(int stageWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GameOverlay(double scrim, QWidget* parent);
    void addActions(std::vector<Action> actions);
    void place();

    double scrim_;
    QWidget* card_ = nullptr;
    QWidget* scroll_ = nullptr;
};

} // namespace keyquill
