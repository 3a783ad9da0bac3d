#pragma once

#include "games/board_view.h"

#include <vector>

namespace keyquill {

class TileEngine;
struct WordTile;

// The tile board: a grid of 3 or 4 columns and 1 to 3 rows in which each tile sits in the cell
// of its slot (a removed tile leaves its cell empty until the next screen), and under it the
// screen badge ("第 N 屏 · 还剩 M 个") beside the input capsule. Like the speed board it repaints
// only when what it shows changed, not on every tick.
class TileBoard final : public BoardView {
    Q_OBJECT
public:
    explicit TileBoard(TileEngine& engine, QWidget* parent = nullptr);

    void engineChanged() override;
    CapsuleModel capsule() const;
    // "第 N 屏 · 还剩 M 个".
    QString badgeText() const;
    // The grid's cells in reading order, each with the tile of that slot or none.
    std::vector<const WordTile*> cells() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown() const;

    TileEngine& engine_;
    QString shown_;
};

} // namespace keyquill
