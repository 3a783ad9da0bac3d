#include "ui/soft_shadow.h"

#include "ui/cached_picture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace keyquill {

namespace {

// Three box blurs of radius `r` of the alpha channel come close to a Gaussian; together they
// spread an edge over 3r pixels.
void blurAlpha(QImage& image, int r) {
    const int w = image.width(), h = image.height();
    std::vector<int> a(size_t(w) * h), b(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = qAlpha(line[x]);
    }
    auto pass = [&](const std::vector<int>& src, std::vector<int>& dst, bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) {
                return horizontal ? src[size_t(l) * w + i] : src[size_t(i) * w + l];
            };
            int sum = 0;
            for (int i = 0; i <= r && i < n; ++i)
                sum += at(i);
            for (int i = 0; i < n; ++i) {
                (horizontal ? dst[size_t(l) * w + i] : dst[size_t(i) * w + l]) = sum / (2 * r + 1);
                const int in = i + r + 1, out = i - r;
                sum += (in < n ? at(in) : 0) - (out >= 0 ? at(out) : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(a, b, true);
        pass(b, a, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, a[size_t(y) * w + x]);
    }
}

struct Tile {
    QPixmap pixmap;
    int margin; // room around the shape for the blur, in units
    int slice;  // the corner slices of the nine-slice, in units
};

// The shadow of a rounded square just large enough for its corners and a short straight middle
// that the nine-slice stretches along the edges.
Tile shadowTile(const SoftShadow& s, qreal dpr) {
    const int boxRadius = std::max(1, int(std::lround(s.blur * dpr / 3)));
    const int margin = int(std::ceil((3 * boxRadius + 1) / dpr));
    const int corner = int(std::ceil(s.radius));
    const Tile tile{{}, margin, margin + corner + 1};
    static const char kind = 0;
    const PictureKey key{&kind, {s.radius, s.blur, double(s.color.rgba()), dpr}};
    if (const QPixmap* kept = detail::findPicture(key))
        return {*kept, tile.margin, tile.slice};

    const int core = 2 * corner + 6;
    const int side = core + 2 * margin;
    QImage mask(int(std::ceil(side * dpr)), int(std::ceil(side * dpr)),
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(margin, margin, core, core), s.radius, s.radius);
    }
    blurAlpha(mask, boxRadius);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(s.color);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    tinted.setDevicePixelRatio(dpr);
    const QPixmap pixmap = detail::keepPicture(key, std::move(tinted));
    return {pixmap, tile.margin, tile.slice};
}

// Shadows up to this many device pixels are kept whole.
constexpr double smallShadowPixels = 40'000;

// `units` of the target in the tile's own pixels, which qDrawBorderPixmap takes the tile's
// margins in.
int tilePixels(int units, const QPixmap& tile) {
    return int(std::lround(units * tile.devicePixelRatio()));
}

// The nine-slice: corners of `e` units, the edges and the middle stretched between them.
void drawSlices(QPainter& painter, const QRect& target, int e, const QPixmap& tile) {
    const int s = tilePixels(e, tile);
    qDrawBorderPixmap(&painter, target, QMargins(e, e, e, e), tile, tile.rect(),
                      QMargins(s, s, s, s));
}

// The nine-slice without its middle: the same slices, drawn as four bands (top, bottom, left,
// right), each mapping its pieces of the tile to the same places as the whole nine-slice does.
void drawBorderSlices(QPainter& painter, const QRect& target, int e, const QPixmap& tile) {
    const int s = tilePixels(e, tile);
    const QRect source = tile.rect();
    const int middleHeight = target.height() - 2 * e, sourceMiddleHeight = source.height() - 2 * s;
    const QMargins sides(e, 0, e, 0), sourceSides(s, 0, s, 0), none;
    qDrawBorderPixmap(&painter, QRect(target.left(), target.top(), target.width(), e), sides, tile,
                      QRect(0, 0, source.width(), s), sourceSides);
    qDrawBorderPixmap(&painter, QRect(target.left(), target.bottom() + 1 - e, target.width(), e),
                      sides, tile, QRect(0, source.height() - s, source.width(), s), sourceSides);
    qDrawBorderPixmap(&painter, QRect(target.left(), target.top() + e, e, middleHeight), none, tile,
                      QRect(0, s, s, sourceMiddleHeight), none);
    qDrawBorderPixmap(&painter, QRect(target.right() + 1 - e, target.top() + e, e, middleHeight),
                      none, tile, QRect(source.width() - s, s, s, sourceMiddleHeight), none);
}

} // namespace

void paintSoftShadow(QPainter& painter, const QRectF& body, const SoftShadow& shadow,
                     bool coveredByBody) {
    if (shadow.color.alpha() == 0 || body.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Tile tile = shadowTile(shadow, dpr);
    const int m = tile.margin;
    const QRect target = body.translated(0, shadow.drop).adjusted(-m, -m, m, m).toAlignedRect();
    const int e = tile.slice;
    // A small shadow (a key cap's) is composed once per size and copied whole: one copy instead of
    // nine, for what repaints on every key. Large ones stay nine slices, to keep the cache small.
    if (target.width() * target.height() * dpr * dpr > smallShadowPixels ||
        dpr != std::floor(dpr)) {
        // The middle slice is the largest draw of all, and under a card's opaque body it shows
        // nowhere: the body hides it wholly where it lies inside the body's straight middle band.
        const QRectF middle = QRectF(target).adjusted(e, e, -e, -e);
        const double r = shadow.radius;
        const bool hidden =
            coveredByBody && middle.isValid() && body.adjusted(r, 1, -r, -1).contains(middle);
        if (hidden)
            drawBorderSlices(painter, target, e, tile.pixmap);
        else
            drawSlices(painter, target, e, tile.pixmap);
        return;
    }
    static const char kind = 0;
    const PictureKey key{&kind,
                         {shadow.radius, shadow.blur, double(shadow.color.rgba()), dpr,
                          double(target.width()), double(target.height())}};
    const QPixmap whole = cachedPicture(key, target.size() * dpr, dpr, [&](QPainter& p) {
        drawSlices(p, QRect(QPoint(), target.size()), e, tile.pixmap);
    });
    painter.drawPixmap(target.topLeft(), whole);
}

} // namespace keyquill
