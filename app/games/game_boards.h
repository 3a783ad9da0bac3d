#pragma once

#include "base/clock.h"

#include <QPixmap>
#include <QWidget>

namespace keyquill {

class BoardView;
class GameEngineBase;

// The frame every board sits in: the dark gradient, two soft glows, the faint grid and the
// border that turns red while the engine's error flash is on. It holds the board of the
// engine's kind, which fills it. Boards are dark in both appearances.
//
// The stage follows the engine's changed() itself: the board repaints on every notification,
// the frame only when the flash changes. The game screen puts its overlays (set-up panel,
// paused and finished cards) over the stage as further children; the stage only sizes the
// board. `clock` times the bursts' animation, so that tests and screenshots can hold it still.
// The engine and the clock must outlive the stage.
class GameStage final : public QWidget {
    Q_OBJECT
public:
    explicit GameStage(GameEngineBase& engine, QWidget* parent = nullptr,
                       const Clock& clock = Clock::system());

    QWidget* board() const { return board_; }
    // Whether the frame shows the error flash (the red border).
    bool flashShown() const { return flash_; }

    static constexpr double radius = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void engineChanged();
    // The painted frame for the current size, pixel ratio and skin: with the quiet border, or
    // with the flash's red one. Rebuilt only when one of those changed.
    QPixmap background(bool flash);
    // Where the border is drawn: the band along the edges and the rounded corners.
    QRegion borderRegion() const;

    GameEngineBase& engine_;
    BoardView* view_;
    QWidget* board_;
    bool flash_ = false;
    QPixmap backgrounds_[2];
    QString backgroundKeys_[2];
};

// The board of the engine's kind: FallingBoard, SpeedBoard, MoleBoard or TileBoard.
QWidget* createGameBoard(GameEngineBase& engine, const Clock& clock, QWidget* parent);

} // namespace keyquill
