#include "raster_fills.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using namespace keyquill;

class TestRasterFills : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guiThreadDrawingRunsInPlace_data();
    void guiThreadDrawingRunsInPlace();
    void otherWorkStillGoesToThePool();
};

namespace {
// Work the raster engine splits up: every part is taller than its threshold of about 96 lines.
QImage drawn(const QString& what) {
    QImage image(420, 360, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (what == u"gradient card") {
        QLinearGradient gradient(0, 0, 420, 360);
        gradient.setColorAt(0, QColor(0x2F, 0x6B, 0xFF));
        gradient.setColorAt(1, QColor(0x6C, 0x5C, 0xE7));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(10.5, 10.5, 400, 340), 24, 24);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QPointF(300, 120), 150, 150);
    } else if (what == u"turned picture") {
        QImage source(200, 200, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgba(x, y, (x * y) % 256, 255));
        p.translate(210, 180);
        p.rotate(-8);
        p.setOpacity(0.3);
        p.drawImage(QRectF(-100, -100, 200, 200), source);
    } else if (what == u"scaled image") {
        QImage source(300, 300, QImage::Format_ARGB32_Premultiplied);
        source.fill(QColor(10, 200, 90));
        p.drawImage(0, 0, source.scaled(420, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return image;
}
} // namespace

void TestRasterFills::guiThreadDrawingRunsInPlace_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("gradient card") << QStringLiteral("gradient card");
    QTest::newRow("turned picture") << QStringLiteral("turned picture");
    QTest::newRow("scaled image") << QStringLiteral("scaled image");
}

// Drawing on the GUI thread that the raster engine would hand to the pool runs right there, with
// the same pixels as the same drawing on a pool thread (where the engine never hands over).
void TestRasterFills::guiThreadDrawingRunsInPlace() {
    QFETCH(QString, what);
    const int before = detail::rasterWorkRunInPlace;
    const QImage here = drawn(what);
    QVERIFY(detail::rasterWorkRunInPlace > before);
    const QImage there = QtConcurrent::run([what] { return drawn(what); }).result();
    QCOMPARE(here, there);
}

// Work handed to the pool by anyone else, from the GUI thread too, still runs on a pool thread.
void TestRasterFills::otherWorkStillGoesToThePool() {
    const int before = detail::rasterWorkRunInPlace;
    QThread* ranOn = nullptr;
    QThreadPool::globalInstance()->start(
        std::function<void()>([&ranOn] { ranOn = QThread::currentThread(); }));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QVERIFY(ranOn);
    QVERIFY(ranOn != QThread::currentThread());
    QCOMPARE(detail::rasterWorkRunInPlace, before);
}

QTEST_MAIN(TestRasterFills)
#include "tst_raster_fills.moc"
