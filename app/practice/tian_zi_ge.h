#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace keyquill {

// Paints one tian-zi-ge square into `square`: the optional fill, a border of `borderWidth`
// lying inside the square, and the dashed middle cross (3 on, 2.5 off) in `dash`.
void paintTianZiGe(QPainter& painter, const QRectF& square, const QColor& border,
                   const QColor& dash, const std::optional<QColor>& fill, double borderWidth);

// The look of one square. Two equal values paint the same, so a cell whose square compares
// equal before and after a change needs no repaint.
struct TianZiGePainter {
    QColor border;
    QColor dash;
    std::optional<QColor> fill;
    double borderWidth = 1.0;

    void paint(QPainter& painter, const QRectF& square) const {
        paintTianZiGe(painter, square, border, dash, fill, borderWidth);
    }
    friend bool operator==(const TianZiGePainter&, const TianZiGePainter&) = default;
};

} // namespace keyquill
