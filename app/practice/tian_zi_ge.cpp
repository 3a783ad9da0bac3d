/*
 * Draws the square's fill and inset border, then turns the middle cross into short solid lines and
 * draws them in one call, leaving the painter's state as it was.
 */
#include "practice/tian_zi_ge.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QVarLengthArray>

#include <cmath>

namespace keyquill {

namespace {
constexpr double dashOn = 3.0;
constexpr double dashOff = 2.5;

// Dashes from p to q, starting with a full dash at p; the last one is cut at q.
void addDashes(QVarLengthArray<QLineF, 32>& out, QPointF p, QPointF q) {
    const double length = QLineF(p, q).length();
    if (length <= 0)
        return;
    // A vector of length 1, so t counts in drawing units; the return above avoids dividing by
    // zero.
    const QPointF step = (q - p) / length;
    for (double t = 0; t < length;) {
        // A length of 18 gives dashes at 0 to 3, 5.5 to 8.5, 11 to 14 and 16.5 to 18.
        const double end = std::min(t + dashOn, length);
        out.append(QLineF(p + step * t, p + step * end));
        t = end + dashOff;
    }
}
} // namespace

void paintTianZiGe(QPainter& painter, const QRectF& square, const QColor& border,
                   const QColor& dash, const std::optional<QColor>& fill, double borderWidth) {
    const double w = square.width(), h = square.height();
    if (w <= 0 || h <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill)
        painter.fillRect(square, *fill);

    const double b = borderWidth;
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so insetting by half the width (0.8 for 1.6) keeps the border
    // inside the square.
    painter.setPen(QPen(border, b, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawRect(QRectF(square.left() + b / 2, square.top() + b / 2, std::max(0.0, w - b),
                            std::max(0.0, h - b)));

    QVarLengthArray<QLineF, 32> dashes;
    const double cx = square.left() + w / 2, cy = square.top() + h / 2;
    addDashes(dashes, {square.left(), cy}, {square.right(), cy});
    addDashes(dashes, {cx, square.top()}, {cx, square.bottom()});
    painter.setPen(QPen(dash, 1.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(dashes.constData(), int(dashes.size()));
    painter.restore();
}

} // namespace keyquill
