// The soft shadow under cards.
#include "ui/soft_shadow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace keyquill;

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
            QImage image(QSize(480, 240) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(QColor(0xf3, 0xf5, 0xf9));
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
};

QTEST_MAIN(TestSoftShadow)
#include "tst_soft_shadow.moc"
