#include "ui/rounded_frame.h"

#include "ui/cached_picture.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

void drawFrame(QPainter& painter, const QRectF& outer, double radius, const QBrush& fill,
               const QColor& border, double borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = borderWidth / 2;
    const double r = std::max(0.0, radius - h);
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
    const QTransform& transform = painter.worldTransform();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const bool solid = fill.style() == Qt::SolidPattern || fill.style() == Qt::NoBrush;
    // A picture lines up with the device's pixels only at a whole pixel ratio; the picture cache
    // serves the GUI thread only.
    if (reuse == FrameReuse::drawEachTime || !solid || outer.isEmpty() ||
        QThread::currentThread() != QCoreApplication::instance()->thread() ||
        transform.type() > QTransform::TxTranslate || dpr != std::floor(dpr) ||
        outer.width() * outer.height() * dpr * dpr > largestPicture) {
        drawFrame(painter, outer, radius, fill, border, borderWidth);
        return;
    }
    // Where the frame falls within a device pixel decides its antialiasing: the picture is drawn
    // at that offset and copied to the whole pixel it starts in.
    const QPointF at = transform.map(outer.topLeft()) * dpr;
    const QPointF pixel(std::floor(at.x()), std::floor(at.y()));
    const QPointF offset(std::round((at.x() - pixel.x()) * 64) / 64,
                         std::round((at.y() - pixel.y()) * 64) / 64);
    const QString key = QStringLiteral("rounded-frame:") + QString::number(outer.width()) + u':' +
                        QString::number(outer.height()) + u':' + QString::number(radius) + u':' +
                        QString::number(borderWidth) + u':' +
                        QString::number(fill.style() == Qt::NoBrush ? 0 : fill.color().rgba()) +
                        u':' + QString::number(border.rgba()) + u':' + QString::number(offset.x()) +
                        u':' + QString::number(offset.y()) + u':' + QString::number(dpr);
    const QSizeF logical = outer.size() + QSizeF(offset.x(), offset.y()) / dpr;
    const QSize deviceSize(int(std::ceil(logical.width() * dpr)),
                           int(std::ceil(logical.height() * dpr)));
    const QPixmap picture = cachedPicture(key, deviceSize, dpr, [&](QPainter& p) {
        drawFrame(p, QRectF(offset / dpr, outer.size()), radius, fill, border, borderWidth);
    });
    // Back to the painter's own coordinates: the whole device pixel the frame starts in.
    painter.drawPixmap(pixel / dpr - QPointF(transform.dx(), transform.dy()), picture);
}

} // namespace keyquill
