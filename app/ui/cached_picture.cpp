#include "ui/cached_picture.h"

#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QPaintDevice>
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

QPixmap keepPicture(const PictureKey& key, QImage image) {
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
    painter.drawPixmap(pixel / dpr - QPointF(transform.dx(), transform.dy()), picture);
    return true;
}

} // namespace keyquill
