#include "theme/icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace keyquill;

class TestIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyColourIsTintedFromOneDrawing_data();
    void everyColourIsTintedFromOneDrawing();
    void unknownIconIsEmpty();
    void preparedIconsAreTheSameDrawings();
};

void TestIcons::everyColourIsTintedFromOneDrawing_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("dpr");
    QTest::newRow("1x") << 13.8 << 1.0;
    QTest::newRow("2x") << 16.0 << 2.0;
}

// One drawing of the file serves every colour: a tint must never reach the drawing the next
// colour is tinted from, and each colour keeps the same coverage.
void TestIcons::everyColourIsTintedFromOneDrawing() {
    QFETCH(double, size);
    QFETCH(double, dpr);
    const QImage red = iconPixmap(QStringLiteral("check"), size, Qt::red, dpr).toImage();
    const QImage blue = iconPixmap(QStringLiteral("check"), size, Qt::blue, dpr).toImage();
    // Alpha 254 makes this a different colour from the first red, asked for after blue. Had blue
    // reached the shared drawing, it would show here.
    const QImage redAgain =
        iconPixmap(QStringLiteral("check"), size, QColor(255, 0, 0, 254), dpr).toImage();
    // The picture is sized in device pixels: 13.8 × 1 rounds to 14, 16 × 2 gives 32.
    const int px = qRound(size * dpr);
    QCOMPARE(red.size(), QSize(px, px));
    QCOMPARE(blue.size(), red.size());
    int covered = 0;
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            const QRgb r = red.pixel(x, y), b = blue.pixel(x, y), r2 = redAgain.pixel(x, y);
            QCOMPARE(qAlpha(b), qAlpha(r));
            // Alpha 254 scales a coverage a to a − a/255, so it loses at most one step.
            QVERIFY(qAbs(qAlpha(r2) - qAlpha(r)) <= 1);
            if (qAlpha(r) == 0)
                continue;
            ++covered;
            QCOMPARE(qGreen(r) + qBlue(r), 0);
            QCOMPARE(qRed(b) + qGreen(b), 0);
            QCOMPARE(qGreen(r2) + qBlue(r2), 0);
        }
    // Transparent pixels skip the colour checks, so a blank icon would pass the loop without this
    // count.
    QVERIFY(covered > px); // the stroke is there
}

void TestIcons::unknownIconIsEmpty() {
    const QImage image = iconPixmap(QStringLiteral("no-such-icon"), 12, Qt::red, 1).toImage();
    QCOMPARE(image.size(), QSize(12, 12));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

// Icons drawn ahead on a worker are the drawings the UI thread would have made, and it does not
// draw them again; an icon at another size is drawn as before.
void TestIcons::preparedIconsAreTheSameDrawings() {
    const QStringList names{QStringLiteral("house"), QStringLiteral("settings"),
                            QStringLiteral("no-such-icon")};
    const double size = 15.2; // a size no other test draws
    const int px = 15;
    const int before = detail::iconsDrawnOnTheUiThread;
    QList<IconDrawing> icons;
    for (const QString& name : names)
        icons.push_back({name, size});
    icons.push_back({names[0], size}); // asked for twice, drawn once
    prepareIcons(icons, 1.0);
    for (const QString& name : names) {
        const QImage icon = iconPixmap(name, size, Qt::darkGreen, 1.0).toImage();
        // The file drawn the way the interface draws it; the tint keeps its coverage.
        QImage drawn(px, px, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QSvgRenderer svg(assetPath(QStringLiteral("icons/") + name + QStringLiteral(".svg")));
        if (svg.isValid()) {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, px, px));
        }
        QCOMPARE(icon.size(), drawn.size());
        for (int y = 0; y < px; ++y)
            for (int x = 0; x < px; ++x)
                QCOMPARE(qAlpha(icon.pixel(x, y)), qAlpha(drawn.pixel(x, y)));
    }
    QCOMPARE(detail::iconsDrawnOnTheUiThread, before);
    iconPixmap(names[0], size + 1, Qt::darkGreen, 1.0);
    QCOMPARE(detail::iconsDrawnOnTheUiThread, before + 1);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
