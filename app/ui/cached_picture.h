#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSize>
#include <QString>

#include <utility>

namespace keyquill {

// The picture kept in the application's pixmap cache under `key`. The first time it is asked
// for, `paint(QPainter&)` draws it in logical units onto a transparent image of `deviceSize`
// pixels at pixel ratio `dpr`. GUI thread only, as the cache is.
template <typename Paint>
QPixmap cachedPicture(const QString& key, QSize deviceSize, qreal dpr, Paint&& paint) {
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        std::forward<Paint>(paint)(painter);
    }
    picture = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace keyquill
