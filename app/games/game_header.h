#pragma once

#include "models/game.h"

#include <QWidget>

namespace keyquill {

class GameEngineBase;
class HeaderStat;
class IconBtn;
class TextLine;

// Five hearts in a row, the first `lives` filled red, the others outlined.
class LivesView final : public QWidget {
public:
    static constexpr int heartCount = 5;

    explicit LivesView(QWidget* parent = nullptr);
    void setLives(int lives);
    int lives() const { return lives_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lives_ = 0;
};

// The game page's header: back, the kind's title with its icon and the level's line, the
// figure chips (score, combo, progress or remaining time, lives or cleared count), pause and
// restart. `setFigures` repaints only the chips whose text changed.
class GameHeader final : public QWidget {
    Q_OBJECT
public:
    GameHeader(GameKind kind, QWidget* parent = nullptr);

    void setLevel(const GameLevel& level);
    void setFigures(const GameEngineBase& game);
    // From this many seconds down the remaining time turns red.
    static constexpr double warningSeconds = 10.0;
    static bool isWarning(double remainingSeconds) { return remainingSeconds <= warningSeconds; }
    bool remainingIsWarning() const { return warning_; }

    IconBtn* back;
    IconBtn* pause;
    IconBtn* restart;
    HeaderStat* score;
    HeaderStat* combo;
    HeaderStat* progress = nullptr;  // falling: hits / words
    HeaderStat* remaining = nullptr; // the timed games
    HeaderStat* cleared = nullptr;   // speed and tiles
    LivesView* lives = nullptr;      // falling and mole
    TextLine* levelLine;

private:
    GameKind kind_;
    bool warning_ = false;
};

} // namespace keyquill
