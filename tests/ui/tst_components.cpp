/*
 * Checks the shared interface pieces against a running application: which installed families the
 * text styles end up with, how large interface text is, how buttons behave before and after they
 * get an action, and whether a rounded frame copied from a kept picture looks like one drawn
 * directly. The font rows name concrete families, so they pass only where those are installed. The
 * frame test paints the same look in both reuse modes and compares the images.
 */
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/rounded_frame.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace keyquill;

class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontsResolveToInstalledFaces_data();
    void fontsResolveToInstalledFaces();
    void appTextScalesItsSize();
    void buttonsWithoutActionIgnoreClicks();
    void keptFrameMatchesADrawnOne_data();
    void keptFrameMatchesADrawnOne();
};

void TestComponents::fontsResolveToInstalledFaces_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::newRow("interface") << appText(13) << "Noto Sans CJK SC";
    QTest::newRow("kai") << kaiText(PracticeFont::kaiti, 30) << "AR PL UKai CN";
    QTest::newRow("song") << kaiText(PracticeFont::songti, 30) << "Noto Serif CJK SC";
    QTest::newRow("hei") << kaiText(PracticeFont::heiti, 30) << "Noto Sans CJK SC";
    QTest::newRow("handwriting") << handText(20) << "Andika";
}

void TestComponents::fontsResolveToInstalledFaces() {
    QFETCH(QFont, font);
    // QFontInfo reports the family that font matching settled on, not the one requested, so a
    // missing font shows up as its substitute's name.
    QTEST(QFontInfo(font).family(), "family");
}

void TestComponents::appTextScalesItsSize() {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // Points become pixels through dpi / 72, which makes the check independent of the screen's
    // resolution. The factor 100 compares to a hundredth of a pixel: 11.5 px gives 1150.
    QCOMPARE(qRound(appText(10).pointSizeF() * dpi / 72 * 100), 1150); // 10 × 1.15
}

void TestComponents::buttonsWithoutActionIgnoreClicks() {
    int clicks = 0;
    PrimaryButton primary(QStringLiteral("开始练习"), QStringLiteral("play"));
    IconBtn icon(QStringLiteral("pause"), QStringLiteral("暂停"));
    primary.show();
    icon.show();
    QTest::mouseClick(&primary, Qt::LeftButton);
    QTest::mouseClick(&icon, Qt::LeftButton);
    // Clicks made before an action is set must be dropped, not kept for later: the final count of
    // 2 would be higher if they ran once the action arrived.
    QCOMPARE(clicks, 0);
    primary.setAction([&] { ++clicks; });
    icon.setAction([&] { ++clicks; });
    QTest::mouseClick(&primary, Qt::LeftButton, {}, QPoint(primary.width() / 2, 8));
    QTest::mouseClick(&icon, Qt::LeftButton);
    QCOMPARE(clicks, 2);
}

QTEST_MAIN(TestComponents)
void TestComponents::keptFrameMatchesADrawnOne_data() {
    QTest::addColumn<QRectF>("outer");
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<double>("dpr");
    QTest::newRow("whole pixels") << QRectF(4, 3, 120, 40) << QPointF() << 1.0;
    QTest::newRow("sub-pixel position") << QRectF(4.3, 3.7, 120.2, 40.5) << QPointF() << 1.0;
    QTest::newRow("translated painter") << QRectF(2, 2, 60, 30) << QPointF(10.25, 7.5) << 1.0;
    // The offsets add up to (8.25, 3.25), which at ratio 2 is device pixel (16.5, 6.5), so the
    // frame starts halfway into a pixel.
    QTest::newRow("pixel ratio 2") << QRectF(3.25, 2.5, 60, 30) << QPointF(5, 0.75) << 2.0;
}

// A kept picture is copied to where the frame falls, to the pixel and with the same
// antialiasing, and a second paint of the same look copies it again.
void TestComponents::keptFrameMatchesADrawnOne() {
    QFETCH(QRectF, outer);
    QFETCH(QPointF, translation);
    QFETCH(double, dpr);
    const QSize size(150, 60);
    QImage drawn(size * dpr, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(dpr);
    drawn.fill(QColor(240, 242, 246));
    // Both images start from the same background. QImage shares its data until one copy is painted
    // on, so the frames do not mix.
    QImage kept = drawn;
    // Both colours are translucent, so the comparison also covers blending with the background.
    const QColor fill(255, 255, 255, 200), border(60, 110, 240, 160);
    // The painter ends with each call, so the image is complete before it is copied or compared.
    auto paint = [&](QImage& image, FrameReuse reuse) {
        QPainter p(&image);
        p.translate(translation);
        paintRoundedFrame(p, outer, 9, fill, border, 1.5, reuse);
    };
    paint(drawn, FrameReuse::drawEachTime);
    paint(kept, FrameReuse::keepPicture);
    // A fresh background is needed: painting the translucent frame over the first one would blend
    // it twice.
    QImage again(size * dpr, QImage::Format_ARGB32_Premultiplied);
    again.setDevicePixelRatio(dpr);
    again.fill(QColor(240, 242, 246));
    paint(again, FrameReuse::keepPicture);
    // Two paints that keep the picture must agree exactly; the tolerance below is only for kept
    // against drawn.
    QCOMPARE(again, kept);
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = kept.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Rounding of the blend through the picture's premultiplied pixels, and the sub-pixel
    // position kept to a 64th, leave a step or two.
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("worst channel difference %1").arg(worst)));
}

#include "tst_components.moc"
