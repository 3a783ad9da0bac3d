#pragma once

#include "games/board_view.h"

#include <QRectF>

#include <array>

namespace keyquill {

class MoleEngine;

// The mole board: a field of 3 × 3 holes, each mole as a card over its hole with a bar of the
// time it has left, and the input capsule under the field.
class MoleBoard final : public BoardView {
    Q_OBJECT
public:
    explicit MoleBoard(MoleEngine& engine, QWidget* parent = nullptr);

    CapsuleModel capsule() const;

    // Where the field's cells are on a board of `size` whose capsule is `capsuleHeight` high:
    // row by row, hole 3 i + j in cell [3 i + j].
    static std::array<QRectF, 9> cells(QSizeF size, double capsuleHeight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MoleEngine& engine_;
};

} // namespace keyquill
