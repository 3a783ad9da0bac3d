#pragma once

#include "games/board_pieces.h"

#include <QWidget>

#include <functional>

class QPainter;

namespace keyquill {

// What every board is: a view painted from its engine's fields, holding no game state. The
// stage tells it about every change of the engine. Boards are dark in both appearances.
//
// A board is opaque: before its own picture it paints the backdrop the stage gives it (the
// stage's frame), so a frame of the game repaints the board alone, never the page under it.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);

    // The engine notified: repaint what may have changed. By default the whole board.
    virtual void engineChanged() { update(); }
    void setBackdrop(std::function<void(QPainter&)> backdrop) { backdrop_ = std::move(backdrop); }

    // The pieces painted so far; tests and benchmarks read it.
    const PieceCache& pieces() const { return pieces_; }

protected:
    bool event(QEvent* event) override;

    PieceCache pieces_;

private:
    std::function<void(QPainter&)> backdrop_;
};

} // namespace keyquill
