/*
 * Paints a rounded rectangle with an optional border, either directly or through a kept picture.
 * Both ways end in drawFrame, so they share one geometry.
 */
#include "ui/rounded_frame.h"

#include "ui/cached_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

void drawFrame(QPainter& painter, const QRectF& outer, double radius, const QBrush& fill,
               const QColor& border, double borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the path moves in by half the border to keep the stroke inside
    // `outer`: border 2 and radius 12 give an inset of 1 and a path radius of 11.
    const double h = borderWidth / 2;
    const double r = std::max(0.0, radius - h);
    // Qt draws a pen of width 0 as a hairline, so no border needs NoPen.
    painter.setPen(border.alpha() > 0 && borderWidth > 0 ? QPen(border, borderWidth)
                                                         : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(outer.adjusted(h, h, -h, -h), r, r);
    painter.restore();
}

// Pictures larger than this (in device pixels, 2 MB) are drawn each time rather than cached, so
// that one frame never takes much of the picture cache.
constexpr double largestPicture = 500'000;

} // namespace

void paintRoundedFrame(QPainter& painter, const QRectF& outer, double radius, const QBrush& fill,
                       const QColor& border, double borderWidth, FrameReuse reuse) {
    // The key holds a single fill colour, which could not tell two gradients or textures apart.
    const bool solid = fill.style() == Qt::SolidPattern || fill.style() == Qt::NoBrush;
    if (reuse == FrameReuse::keepPicture && solid) {
        static const char kind = 0;
        const PictureKey look{&kind,
                              {radius, borderWidth,
                               double(fill.style() == Qt::NoBrush ? 0 : fill.color().rgba()),
                               double(border.rgba())}};
        const auto draw = [&](QPainter& p) {
            // Drawn from the origin, so the picture does not depend on where the frame sits.
            drawFrame(p, QRectF(QPointF(), outer.size()), radius, fill, border, borderWidth);
        };
        if (paintKeptPicture(painter, outer, look, draw, largestPicture))
            return;
    }
    drawFrame(painter, outer, radius, fill, border, borderWidth);
}

} // namespace keyquill
