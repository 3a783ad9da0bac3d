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

} // namespace

void paintSoftShadow(QPainter& painter, const QRectF& body, const SoftShadow& shadow) {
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
        qDrawBorderPixmap(&painter, target, QMargins(e, e, e, e), tile.pixmap);
        return;
    }
    static const char kind = 0;
    const PictureKey key{&kind,
                         {shadow.radius, shadow.blur, double(shadow.color.rgba()), dpr,
                          double(target.width()), double(target.height())}};
    const QPixmap whole = cachedPicture(key, target.size() * dpr, dpr, [&](QPainter& p) {
        qDrawBorderPixmap(&p, QRect(QPoint(), target.size()), QMargins(e, e, e, e), tile.pixmap);
    });
    painter.drawPixmap(target.topLeft(), whole);
}

} // namespace keyquill
