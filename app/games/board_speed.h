#pragma once

#include "games/board_view.h"

namespace keyquill {

class SpeedRunEngine;

// The speed-run board: the current word on a large card with the typed letters lit, the input
// capsule under it and the next words in a row of small pills; "准备中…" while there is no word.
// The engine's ticker notifies every 16 ms although the picture changes only on a key: the
// board repaints only when what it shows changed.
class SpeedBoard final : public BoardView {
    Q_OBJECT
public:
    explicit SpeedBoard(SpeedRunEngine& engine, QWidget* parent = nullptr);

    void engineChanged() override;
    CapsuleModel capsule() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything the board shows, in one string.
    QString shown() const;

    SpeedRunEngine& engine_;
    QString shown_;
};

} // namespace keyquill
