// The soft shadow under cards.
#include "ui/soft_shadow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace keyquill;

namespace {
// An image of `size` logical pixels at pixel ratio `dpr`, filled with `fill`.
QImage blank(QSize size, double dpr, const QColor& fill) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(fill);
    return image;
}
} // namespace

class TestSoftShadow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Under an opaque body painted over it, a shadow that leaves out what the body hides draws
    // the very pixels of the whole shadow; where the body would not hide all of its middle
    // (a corner radius too small, a body too thin), the whole shadow is drawn.
    void leavesOutOnlyWhatTheBodyHides_data() {
        QTest::addColumn<QRectF>("body");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("dpr");
        QTest::newRow("card") << QRectF(24, 16, 420, 180) << 16.0 << 1.0;
        QTest::newRow("card between pixels") << QRectF(24.4, 16.6, 419.3, 181.5) << 16.0 << 1.0;
        QTest::newRow("card at pixel ratio 2") << QRectF(24.5, 16, 301, 150) << 22.0 << 2.0;
        QTest::newRow("small radius") << QRectF(24, 16, 420, 180) << 3.0 << 1.0;
        QTest::newRow("thin body") << QRectF(24, 16, 420, 30) << 16.0 << 1.0;
    }
    void leavesOutOnlyWhatTheBodyHides() {
        QFETCH(QRectF, body);
        QFETCH(double, radius);
        QFETCH(double, dpr);
        const SoftShadow shadow{radius, 6, 7, QColor::fromRgbF(0, 0, 0, 0.05f)};
        const auto render = [&](bool coveredByBody) {
            QImage image = blank(QSize(480, 240), dpr, QColor(0xf3, 0xf5, 0xf9));
            QPainter p(&image);
            paintSoftShadow(p, body, shadow, coveredByBody);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(20, 30, 60, 40), 1)); // a translucent border
            p.setBrush(Qt::white);
            p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            return image;
        };
        QCOMPARE(render(true), render(false));
    }

    // At a pixel ratio of 2 a shadow is the same shape as at 1, in twice the pixels: the slices
    // come from the matching parts of the tile, not from its top-left corner.
    void keepsItsShapeAtEveryPixelRatio_data() {
        QTest::addColumn<QRectF>("body");
        QTest::addColumn<double>("radius");
        QTest::newRow("card") << QRectF(20, 20, 400, 140) << 16.0;
        QTest::newRow("key cap") << QRectF(20, 20, 40, 40) << 5.5;
    }
    void keepsItsShapeAtEveryPixelRatio() {
        QFETCH(QRectF, body);
        QFETCH(double, radius);
        const SoftShadow shadow{radius, 6, 7, QColor::fromRgbF(0, 0, 0, 0.5f)};
        const auto render = [&](double dpr) {
            QImage image = blank(QSize(460, 200), dpr, Qt::white);
            QPainter p(&image);
            paintSoftShadow(p, body, shadow);
            return image;
        };
        const QImage one = render(1), two = render(2);
        int worst = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                int sum = 0; // the 2x2 pixels of the larger image over this one
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += qGray(two.pixel(2 * x + dx, 2 * y + dy));
                worst = std::max(worst, std::abs(sum / 4 - qGray(one.pixel(x, y))));
            }
        // The blur is taken in device pixels, so the edges differ a little (by 6 here); slices
        // from the wrong part of the tile differ by over 100.
        QVERIFY2(worst <= 16, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(TestSoftShadow)
#include "tst_soft_shadow.moc"
