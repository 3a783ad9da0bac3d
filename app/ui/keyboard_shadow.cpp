/*
 * Builds the shadow in two images: a black rounded rectangle is blurred into a coverage mask, and
 * the mask then cuts a flat fill of the shadow colour. The result is kept in QPixmapCache, so a
 * later call with the same key skips the blur while the entry survives.
 */
#include "ui/keyboard_shadow.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>
#include <vector>

namespace keyquill {

namespace {

// Three box blurs of the alpha channel come close to a Gaussian of the given radius.
void blurAlpha(QImage& image, int radius) {
    const int w = image.width(), h = image.height();
    // The averaging window is 2r + 1 pixels wide: a radius of 14 gives r = 7 and a window of 15.
    const int r = std::max(1, radius / 2);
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
            // Start with the half window that lies inside the line. The divisor stays 2r + 1 at
            // the ends too, so pixels beyond the image count as transparent.
            int sum = 0;
            for (int i = 0; i <= r && i < n; ++i)
                sum += at(i);
            for (int i = 0; i < n; ++i) {
                (horizontal ? dst[size_t(l) * w + i] : dst[size_t(i) * w + l]) = sum / (2 * r + 1);
                const int in = i + r + 1, out = i - r;
                // Sliding the window costs the same at any radius: with r = 7, going from pixel 10
                // to 11 adds pixel 18 and drops pixel 3.
                sum += (in < n ? at(in) : 0) - (out >= 0 ? at(out) : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        // Each round ends with its result back in a, which the next round and the final copy read.
        pass(a, b, true);
        pass(b, a, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, a[size_t(y) * w + x]);
    }
}

} // namespace

QPixmap roundedShadow(QSizeF size, double radius, double blur, const QColor& color, qreal dpr) {
    const QString key = QStringLiteral("kbd-shadow:%1:%2:%3:%4:%5:%6")
                            .arg(size.width(), 0, 'f', 1)
                            .arg(size.height(), 0, 'f', 1)
                            .arg(radius, 0, 'f', 1)
                            .arg(blur, 0, 'f', 1)
                            .arg(color.rgba(), 0, 16)
                            .arg(dpr);
    QPixmap shadow;
    if (QPixmapCache::find(key, &shadow))
        return shadow;

    // A 40 x 20 shape with blur 14 needs 68 x 48, which at dpr 2 is an image of 136 x 96 pixels.
    const QSizeF full(size.width() + 2 * blur, size.height() + 2 * blur);
    QImage mask(QSize(int(std::ceil(full.width() * dpr)), int(std::ceil(full.height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner scope ends the painter before blurAlpha touches the pixels directly.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(blur, blur), size), radius, radius);
    }
    blurAlpha(mask, int(std::lround(blur * dpr)));

    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter p(&tinted);
        // DestinationIn keeps the fill's colour and multiplies its alpha by the mask's: 110 under
        // a mask value of 128 becomes about 55.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    shadow = QPixmap::fromImage(tinted);
    shadow.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, shadow);
    return shadow;
}

} // namespace keyquill
