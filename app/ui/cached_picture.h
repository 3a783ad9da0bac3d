#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSize>

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace keyquill {

// What decides a kept picture's pixels. Built from numbers, not text: a key is made on every
// paint of what repaints on every key, and formatting numbers into a text key cost more than
// copying the picture.
struct PictureKey {
    const void* kind = nullptr;    // the drawing: the address of a tag of the caller's own
    std::array<double, 6> look{};  // what it is drawn from: measures, colours (as rgba)
    std::array<double, 5> place{}; // its size, sub-pixel offset and pixel ratio
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};
size_t qHash(const PictureKey& key, size_t seed = 0);

namespace detail {
const QPixmap* findPicture(const PictureKey& key);
QPixmap keepPicture(const PictureKey& key, QImage image);
// How many pictures have been drawn to be kept so far (for tests: what is kept is drawn once).
int picturesDrawn();
} // namespace detail

// The picture kept under `key`. The first time it is asked for, `paint(QPainter&)` draws it in
// logical units onto a transparent image of `deviceSize` pixels at pixel ratio `dpr`. The kept
// pictures take a few megabytes at most; the least recently used go first. GUI thread only.
template <typename Paint>
QPixmap cachedPicture(const PictureKey& key, QSize deviceSize, qreal dpr, Paint&& paint) {
    if (const QPixmap* kept = detail::findPicture(key))
        return *kept;
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        std::forward<Paint>(paint)(painter);
    }
    return detail::keepPicture(key, std::move(image));
}

// Paints what `paint(QPainter&)` draws inside `area` (in the painter's coordinates; `paint` draws
// with the area's top left at its origin) from a picture kept under `look`, drawn once per look,
// size, pixel ratio and sub-pixel position, and copied from then on: filling and stroking costs
// the same whatever the clip, a copy only what is repainted. `look` must hold everything that
// changes the drawing (its `place` is filled here). Returns false, and paints nothing, where a
// copy would not land on the same pixels or should not be kept: off the GUI thread, under a
// painter that does more than translate, at a fractional pixel ratio, or for an area over
// `largestPixels` device pixels. The sub-pixel position is kept to a `subpixelSteps`th of a
// pixel: fewer steps keep fewer pictures of what moves (a row while the text scrolls).
bool paintKeptPicture(QPainter& painter, const QRectF& area, PictureKey look,
                      const std::function<void(QPainter&)>& paint, double largestPixels = 500'000,
                      int subpixelSteps = 64);

// Copies `picture` with its top left at `at`, as QPainter::drawPixmap(at, picture) does, to the
// same pixels. The raster engine blends a copy under a clip of one rectangle (or none) in one
// pass, but under a clip of several, such as an update region of several rectangles, it fills
// the copy span by span and, past about a hundred spans, hands them to its thread pool, which
// costs more in waking threads than the copy itself; so where the clip cuts the picture into
// several rectangles, each is copied under a clip of that rectangle alone.
void drawPicture(QPainter& painter, const QPointF& at, const QPixmap& picture);

} // namespace keyquill
