#include "ui/cached_picture.h"

#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace keyquill {

size_t qHash(const PictureKey& key, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, key.kind);
    for (double v : key.look)
        seed = combine(seed, v);
    for (double v : key.place)
        seed = combine(seed, v);
    return seed;
}

namespace detail {

namespace {
// Costs in kilobytes.
QCache<PictureKey, QPixmap>& pictures() {
    static QCache<PictureKey, QPixmap> cache(6 * 1024);
    return cache;
}
} // namespace

const QPixmap* findPicture(const PictureKey& key) {
    return pictures().object(key);
}

namespace {
int drawn = 0;
} // namespace

int picturesDrawn() {
    return drawn;
}

QPixmap keepPicture(const PictureKey& key, QImage image) {
    ++drawn;
    QPixmap picture = QPixmap::fromImage(std::move(image));
    const qsizetype kilobytes =
        std::max<qsizetype>(1, qsizetype(picture.width()) * picture.height() * 4 / 1024);
    pictures().insert(key, new QPixmap(picture), kilobytes);
    return picture;
}

} // namespace detail

bool paintKeptPicture(QPainter& painter, const QRectF& area, PictureKey look,
                      const std::function<void(QPainter&)>& paint, double largestPixels,
                      int subpixelSteps) {
    const QTransform& transform = painter.worldTransform();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // A picture lines up with the device's pixels only at a whole pixel ratio; the kept pictures
    // serve the GUI thread only.
    if (area.isEmpty() || QThread::currentThread() != QCoreApplication::instance()->thread() ||
        transform.type() > QTransform::TxTranslate || dpr != std::floor(dpr) ||
        area.width() * area.height() * dpr * dpr > largestPixels)
        return false;
    // Where the area falls within a device pixel decides its antialiasing: the picture is drawn
    // at that offset and copied to the whole pixel it starts in.
    const QPointF at = transform.map(area.topLeft()) * dpr;
    const QPointF pixel(std::floor(at.x()), std::floor(at.y()));
    const double steps = std::max(1, subpixelSteps);
    const auto step = [&](double fraction) { return std::round(fraction * steps) / steps; };
    const QPointF offset(step(at.x() - pixel.x()), step(at.y() - pixel.y()));
    look.place = {area.width(), area.height(), offset.x(), offset.y(), dpr};
    const QSizeF logical = area.size() + QSizeF(offset.x(), offset.y()) / dpr;
    const QSize deviceSize(int(std::ceil(logical.width() * dpr)),
                           int(std::ceil(logical.height() * dpr)));
    const QPixmap picture = cachedPicture(look, deviceSize, dpr, [&](QPainter& p) {
        p.translate(offset / dpr);
        paint(p);
    });
    // Back to the painter's own coordinates: the whole device pixel the area starts in.
    drawPicture(painter, pixel / dpr - QPointF(transform.dx(), transform.dy()), picture);
    return true;
}

void drawPicture(QPainter& painter, const QPointF& at, const QPixmap& picture) {
    QPaintEngine* engine = painter.paintEngine();
    const QTransform& device = painter.deviceTransform();
    if (!engine || device.type() > QTransform::TxScale) {
        painter.drawPixmap(at, picture);
        return;
    }
    // The clip in device pixels: the widget's update region, and the painter's own clip.
    const QRect target =
        device.mapRect(QRectF(at, picture.deviceIndependentSize())).toAlignedRect();
    QRegion clip = engine->systemClip();
    if (painter.hasClipping())
        clip = clip.isEmpty() ? device.map(painter.clipRegion())
                              : clip & device.map(painter.clipRegion());
    else if (clip.isEmpty())
        clip = target;
    clip &= target;
    if (clip.rectCount() <= 1) {
        if (!clip.isEmpty())
            painter.drawPixmap(at, picture);
        return;
    }
    const QTransform logical = device.inverted();
    for (const QRect& r : clip) {
        painter.save();
        painter.setClipRect(logical.mapRect(QRectF(r)), Qt::IntersectClip);
        painter.drawPixmap(at, picture);
        painter.restore();
    }
}

} // namespace keyquill
