#pragma once

#include "games/board_pieces.h"

#include <QWidget>

namespace keyquill {

// What every board is: a view painted from its engine's fields, holding no game state. The
// stage tells it about every change of the engine. Boards are dark in both appearances and
// transparent where they draw nothing: the stage's frame shows through.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);

    // The engine notified: repaint what may have changed. By default the whole board.
    virtual void engineChanged() { update(); }

    // The pieces painted so far; tests and benchmarks read it.
    const PieceCache& pieces() const { return pieces_; }

protected:
    PieceCache pieces_;
};

} // namespace keyquill
