/*
 * Holds the shared widgets and the kept-drawing helpers to what plain Qt calls would give. Frames,
 * pictures, texts and counts are painted once through the helper and once without its kept result,
 * on equal backgrounds, and the images are compared: frames within a small tolerance, the others
 * exactly. The remaining tests check fonts, button clicks, the partial repaint of a header figure
 * as read back from the screen, and the geometry and colour of the slim scroll bar's handle.
 * Table-driven tests take their inputs from the function with the same name plus _data, one run
 * per row.
 */
#include "support/paint_spy.h"
#include "theme/text_styles.h"
#include "ui/cached_picture.h"
#include "ui/components.h"
#include "ui/kept_text.h"
#include "ui/rounded_frame.h"
#include "ui/slim_scroll_bar_style.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

using namespace keyquill;

// Qt Test finds the private slots by name and runs them in the order declared. A slot ending in
// _data is not a test itself but fills the table for its partner, so renaming one of a pair means
// renaming the other.
class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontsResolveToInstalledFaces_data();
    void fontsResolveToInstalledFaces();
    void appTextScalesItsSize();
    void buttonsWithoutActionIgnoreClicks();
    void keptFrameMatchesADrawnOne_data();
    void keptFrameMatchesADrawnOne();
    void pictureCopiesAlikeUnderAnyClip_data();
    void pictureCopiesAlikeUnderAnyClip();
    void keptTextMatchesDrawnText_data();
    void keptTextMatchesDrawnText();
    void keptCountMatchesDrawnText_data();
    void keptCountMatchesDrawnText();
    void headerFigureRepaintsOnlyItsValue();
    void slimScrollBarPlacesItsHandle_data();
    void slimScrollBarPlacesItsHandle();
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
    // QFontInfo reports the face the font system matched, not the one asked for, so a missing font
    // shows up here as its substitute's name. QTEST compares it with the row's "family" column.
    QTEST(QFontInfo(font).family(), "family");
}

void TestComponents::appTextScalesItsSize() {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // Turns points back into pixels and compares whole hundredths, which avoids an exact
    // floating-point match. At 96 dpi, 11.5 px is 8.625 pt, and 8.625 × 96 / 72 × 100 gives 1150.
    // A font sized in pixels would fail, since its pointSizeF is -1.
    QCOMPARE(qRound(appText(10).pointSizeF() * dpi / 72 * 100), 1150); // 10 × 1.15
}

void TestComponents::buttonsWithoutActionIgnoreClicks() {
    int clicks = 0;
    PrimaryButton primary(QStringLiteral("开始练习"), QStringLiteral("play"));
    IconBtn icon(QStringLiteral("pause"), QStringLiteral("暂停"));
    primary.show();
    icon.show();
    // Both buttons are clicked while they have no action, so each must cope with having nothing to
    // call.
    QTest::mouseClick(&primary, Qt::LeftButton);
    QTest::mouseClick(&icon, Qt::LeftButton);
    QCOMPARE(clicks, 0);
    primary.setAction([&] { ++clicks; });
    icon.setAction([&] { ++clicks; });
    // Clicks 8 px below the top edge instead of at the default centre, so the upper part of the
    // button has to react as well.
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
    // The painter's translation adds to the frame's own position: 2 + 10.25 puts the left edge at
    // 12.25, a fraction that only shows once both are taken together.
    QTest::newRow("translated painter") << QRectF(2, 2, 60, 30) << QPointF(10.25, 7.5) << 1.0;
    // In device pixels the corner falls at ((3.25 + 5) × 2, (2.5 + 0.75) × 2) = (16.5, 6.5), so
    // the fraction must be judged after scaling, not before.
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
    // Set before any painter opens on the image, so that painting stays in logical units: at ratio
    // 2 the 300 × 120 pixels are still addressed as 150 × 60.
    drawn.setDevicePixelRatio(dpr);
    drawn.fill(QColor(240, 242, 246));
    // A QImage copy shares its pixels until one side is written to; the first painter detaches its
    // image, so both start from the same background and stay separate.
    QImage kept = drawn;
    // Both colours are translucent, so the background shows through and an error in how the
    // picture is blended changes the result.
    const QColor fill(255, 255, 255, 200), border(60, 110, 240, 160);
    auto paint = [&](QImage& image, FrameReuse reuse) {
        QPainter p(&image);
        p.translate(translation);
        paintRoundedFrame(p, outer, 9, fill, border, 1.5, reuse);
    };
    paint(drawn, FrameReuse::drawEachTime);
    paint(kept, FrameReuse::keepPicture);
    QImage again(size * dpr, QImage::Format_ARGB32_Premultiplied);
    again.setDevicePixelRatio(dpr);
    again.fill(QColor(240, 242, 246));
    paint(again, FrameReuse::keepPicture);
    // Two copies of the kept picture must agree exactly; the tolerance further down is only for
    // kept against freshly drawn.
    QCOMPARE(again, kept);
    // Collects the largest difference of any colour channel at any pixel, so one bad pixel is
    // enough to fail: 200 against 202 passes, 200 against 204 does not. Alpha is left out because
    // the background is opaque.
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

namespace {

// Copies one picture in its paint event, with drawPicture or with QPainter::drawPixmap; rendered
// with a region, the region is the painter's system clip, as an update region is.
class PictureCopy final : public QWidget {
public:
    PictureCopy(QPixmap picture, QPointF at, bool kept)
        : picture_(std::move(picture))
        , at_(at)
        , kept_(kept) {
        // Matches the 200 × 160 images the widget is rendered into and the region of the "whole
        // widget" row.
        resize(200, 160);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 242, 246));
        if (kept_)
            drawPicture(p, at_, picture_);
        else
            p.drawPixmap(at_, picture_);
    }

private:
    QPixmap picture_;
    QPointF at_;
    bool kept_;
};

} // namespace

void TestComponents::pictureCopiesAlikeUnderAnyClip_data() {
    QTest::addColumn<QRegion>("region");
    QTest::addColumn<QPointF>("at");
    QRegion bands; // three rectangles in two bands, as an update region makes them
    bands += QRect(10, 5, 40, 120);
    bands += QRect(90, 20, 60, 40);
    bands += QRect(120, 60, 30, 90);
    QTest::newRow("whole widget") << QRegion(0, 0, 200, 160) << QPointF(6, 4);
    QTest::newRow("one rectangle") << QRegion(30, 10, 90, 130) << QPointF(6, 4);
    QTest::newRow("rectangles in bands") << bands << QPointF(6, 4);
    // Here the picture's pixels straddle those of the target, so the copies must also agree on how
    // neighbouring pixels are mixed, including at the seams between rectangles.
    QTest::newRow("at a fraction of a pixel") << bands << QPointF(6.5, 4.25);
}

// Under an update region of several rectangles, a picture copied one rectangle at a time lands on
// the same pixels as one copy under the whole region.
void TestComponents::pictureCopiesAlikeUnderAnyClip() {
    QFETCH(QRegion, region);
    QFETCH(QPointF, at);
    QImage source(180, 150, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter p(&source);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 180, 150);
        g.setColorAt(0, QColor(47, 107, 255, 230));
        g.setColorAt(1, QColor(236, 72, 153, 90));
        p.setPen(QPen(QColor(20, 24, 33, 160), 2.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(3.5, 2.5, 170, 140), 18, 18);
    }
    const QPixmap picture = QPixmap::fromImage(source);
    const auto render = [&](bool kept) {
        QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
        // Black differs from the widget's own background, so anything painted outside the region
        // would stand out against the untouched pixels.
        image.fill(Qt::black);
        PictureCopy(picture, at, kept).render(&image, QPoint(), region);
        return image;
    };
    QCOMPARE(render(true), render(false));

    // The same under a clip of the painter's own.
    const auto clipped = [&](bool kept) {
        QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(240, 242, 246));
        QPainter p(&image);
        p.translate(3, 2);
        // The clip is given in the painter's coordinates, already moved by (3, 2), so it is
        // shifted back to cover the intended pixels: a left edge at 10 becomes 7 and lands on 10
        // again. The picture itself does move, from x = 6 to 9.
        p.setClipRegion(region.translated(-3, -2));
        if (kept)
            drawPicture(p, at, picture);
        else
            p.drawPixmap(at, picture);
        return image;
    };
    QCOMPARE(clipped(true), clipped(false));
}

void TestComponents::keptTextMatchesDrawnText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("alignment"); // 0: at a baseline
    const int leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    QTest::newRow("latin, left") << "下一个按键 a;" << appText(12) << leftMiddle;
    QTest::newRow("count, right") << "12 / 201 字符" << appText(13, QFont::DemiBold)
                                  << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("kai, centred") << "鹅" << kaiText(PracticeFont::kaiti, 25)
                                  << int(Qt::AlignCenter);
    // A glyph the interface face lacks: its fallback's line height centres it.
    QTest::newRow("fallback glyph, centred")
        << "✓" << appText(19, QFont::Bold) << int(Qt::AlignCenter);
    // Whether the trailing space counts towards the width decides where "ab" lands when aligned
    // right; QPainter::drawText is the reference.
    QTest::newRow("trailing space, right")
        << "ab " << appText(12) << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("top") << "ab" << appText(12) << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("at a baseline") << "shi 是" << appText(17, QFont::DemiBold) << 0;
}

// Text drawn from its kept layout lands where QPainter::drawText puts it, and a second draw
// (from the cache) is the same.
void TestComponents::keptTextMatchesDrawnText() {
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(int, alignment);
    // The fractional left and top make a difference in rounding between the two ways of drawing
    // visible as shifted or differently smoothed glyphs.
    const QRectF box(10.5, 6.25, 180, 44);
    const auto paint = [&](bool kept) {
        QImage image(220, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QColor(40, 60, 200));
        // Used by the rows with alignment 0, which bypass the box: the text starts at (10.5,
        // 36.25).
        const QPointF baseline(box.left(), box.top() + 30);
        if (alignment == 0 && kept) {
            drawKeptText(p, baseline, font, text);
        } else if (alignment == 0) {
            p.setFont(font);
            p.drawText(baseline, text);
        } else if (kept) {
            drawKeptText(p, box, Qt::Alignment(alignment), font, text);
        } else {
            p.setFont(font);
            p.drawText(box, alignment, text);
        }
        return image;
    };
    const QImage drawn = paint(false);
    const QImage kept = paint(true);
    // Draws the kept text once more, after the call above has had the chance to fill the cache,
    // and expects identical pixels.
    QCOMPARE(paint(true), kept);
    QCOMPARE(kept, drawn);
    QCOMPARE(keptTextWidth(font, text), QFontMetricsF(font).horizontalAdvance(text));
    QCOMPARE(keptDrawnTextWidth(font, text), QFontMetricsF(font).horizontalAdvance(text));
}

void TestComponents::keptCountMatchesDrawnText_data() {
    // The column types must match the values streamed into the rows and the QFETCH types exactly,
    // hence the qint64 and int conversions below.
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("alignment");
    const int rightMiddle = Qt::AlignRight | Qt::AlignVCenter;
    // Both ends are included, so the row passes 9 to 10 and 99 to 100, where the text gains a
    // digit, and goes on beyond the 201 of its suffix.
    QTest::newRow("every count of a drill")
        << qint64(0) << qint64(260) << " / 201 字符" << appText(13, QFont::DemiBold) << rightMiddle;
    QTest::newRow("a long lesson's counts") << qint64(9980) << qint64(10020) << " / 12000 字"
                                            << appText(13, QFont::DemiBold) << rightMiddle;
    QTest::newRow("a figure alone, left")
        << qint64(90) << qint64(110) << "" << appText(12, QFont::DemiBold)
        << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("a percentage, centred at the top")
        << qint64(95) << qint64(100) << "%" << appText(12) << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("a game's figure")
        << qint64(0) << qint64(120) << "" << gameText(12, QFont::DemiBold)
        << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("a game's progress")
        << qint64(0) << qint64(20) << "/20" << gameText(12, QFont::DemiBold)
        << int(Qt::AlignLeft | Qt::AlignVCenter);
    // Crosses from two digits to one below zero, at -10 to -9, with the minus sign in front.
    QTest::newRow("below zero") << qint64(-12) << qint64(-8) << " 分" << appText(13) << rightMiddle;
    // The magnitude of this number does not fit in a qint64, whose maximum is one smaller, so
    // digits cannot be obtained by simply negating it. With equal ends the row draws a single
    // figure.
    QTest::newRow("the smallest number")
        << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::min() << ""
        << appText(8) << rightMiddle;
}

// A count drawn from kept digits and a kept text lands pixel for pixel where QPainter::drawText
// puts the whole line, and measures the same.
void TestComponents::keptCountMatchesDrawnText() {
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QString, after);
    QFETCH(QFont, font);
    QFETCH(int, alignment);
    const QRectF box(10.5, 6.25, 200, 44);
    // The loop ends at the break below, after drawing the last figure and before stepping past it.
    // Each row therefore needs from to be no greater than to.
    for (qint64 figure = from;; ++figure) {
        const QString text = QString::number(figure) + after;
        const auto paint = [&](bool kept) {
            QImage image(230, 60, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(QColor(40, 60, 200));
            if (kept) {
                drawKeptCount(p, box, Qt::Alignment(alignment), font, figure, after);
            } else {
                p.setFont(font);
                p.drawText(box, alignment, text);
            }
            return image;
        };
        // A plain comparison with QFAIL puts the offending text in the message. QFAIL also leaves
        // the function, so the first count that differs ends the row.
        if (paint(true) != paint(false))
            QFAIL(qPrintable(QStringLiteral("\"%1\" is drawn elsewhere").arg(text)));
        // The width put together from figure and suffix must equal that of the whole line, or
        // callers that reserve room by it would misplace what follows.
        QCOMPARE(keptCountWidth(font, figure, after), keptDrawnTextWidth(font, text));
        if (figure == to)
            break;
    }
}

// A new value that fits the box repaints the value's line alone, on the box's opaque part over
// it: neither the box nor what lies under it repaints, and the screen shows what a full repaint
// draws. A value that needs a wider box repaints it whole.
void TestComponents::headerFigureRepaintsOnlyItsValue() {
    QWidget window;
    window.resize(240, 80);
    auto* stat = new HeaderStat(QStringLiteral("速度"), QStringLiteral("0"),
                                QStringLiteral("gauge"), {}, &window);
    stat->move(20, 10);
    // Sized by hand because the window has no layout to do it.
    stat->resize(stat->sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto shown = [&] {
        // Reads back what the window already shows. QWidget::grab would paint the widget afresh,
        // which would hide a faulty partial repaint and disturb the paint counts.
        return window.screen()->grabWindow(window.winId()).toImage().copy(stat->geometry());
    };
    test::PaintSpy under(&window), box(stat), all(stat, true);
    // Figures set as numbers are drawn from kept digits, and look as the same text would.
    const std::pair<qint64, const char*> values[] = {
        {87, ""}, {123, "%"}, {-1, "00:59"}, {9, ""}, {-1, "9"}};
    std::map<QString, QImage> looks;
    for (const auto& [figure, text] : values) {
        if (figure >= 0)
            stat->setFigure(figure, QString::fromLatin1(text));
        else
            stat->setValue(QString::fromLatin1(text));
        // Delivers the posted repaint now, so that the grab below sees the new value.
        QCoreApplication::sendPostedEvents();
        const QImage afterValue = shown();
        // Paints the whole widget at once, as the reference for the partial repaint grabbed just
        // before.
        stat->repaint();
        QCOMPARE(afterValue, shown());
        // The first look of each text is kept and emplace does not replace it. Only "9" comes up
        // twice, so its drawing as a text is compared with its drawing as a number.
        const auto [look, isNew] = looks.emplace(stat->value(), afterValue);
        if (!isNew)
            QCOMPARE(afterValue, look->second);
    }
    QCOMPARE(stat->value(), QStringLiteral("9"));
    QCOMPARE(under.paints, 5); // the full repaints only
    QCOMPARE(box.paints, 5);
    // Five values, each with one repaint of its line and one full repaint, make ten.
    QCOMPARE(all.paints, 10);
    // Taken while the value is "9"; both longer values below are measured against this one width.
    const QSize before = stat->sizeHint();
    stat->setValue(QStringLiteral("1234:56"));
    QVERIFY(stat->sizeHint().width() > before.width());
    stat->setFigure(1234567890);
    QCOMPARE(stat->value(), QStringLiteral("1234567890"));
    QVERIFY(stat->sizeHint().width() > before.width());
}

void TestComponents::slimScrollBarPlacesItsHandle_data() {
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("handle");
    // An 8 x 200 bar (200 x 8 across): the track is inset 2 along and 1 across, 196 long; the
    // page step is 100.
    QTest::newRow("half the content, at the top") << Qt::Vertical << 100 << 0 << QRect(1, 2, 6, 98);
    // The handle's length is the track times page step over range plus page step: 196 × 100 / 200
    // = 98. At the end it starts at 2 + 196 - 98 = 100.
    QTest::newRow("half the content, at the end")
        << Qt::Vertical << 100 << 100 << QRect(1, 100, 6, 98);
    // In proportion the handle would be 196 × 100 / 10100, under 2 px, so the minimum of 28
    // applies. That leaves 168 px of travel, and half the range puts it at 2 + 84 = 86.
    QTest::newRow("long content keeps a 28 px handle")
        << Qt::Vertical << 10000 << 5000 << QRect(1, 86, 6, 28);
    // 196 × 100 / 400 = 49 long, starting at 2 + 196 - 49 = 149; the inset of 1 is now the
    // vertical one.
    QTest::newRow("horizontal, at the end") << Qt::Horizontal << 300 << 300 << QRect(149, 1, 49, 6);
}

void TestComponents::slimScrollBarPlacesItsHandle() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QRect, handle);

    QScrollBar bar(orientation);
    styleScrollBar(&bar);
    // The range comes before the value, which is clamped to it: under the default range of 0 to
    // 99, a value of 5000 would become 99.
    bar.setRange(0, maximum);
    bar.setPageStep(100);
    bar.setValue(value);
    const bool vertical = orientation == Qt::Vertical;
    bar.resize(vertical ? QSize(8, 200) : QSize(200, 8));
    QCOMPARE(vertical ? bar.sizeHint().width() : bar.sizeHint().height(),
             SlimScrollBarStyle::kExtent);

    QStyleOptionSlider option;
    // Fills in only the general state, such as the bar's rectangle, so the resize above has to
    // come first. The slider fields are copied by hand because QScrollBar's own initStyleOption is
    // protected.
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = orientation;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    QStyle* style = bar.style();
    QCOMPARE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar),
             handle);
    // A press on the handle drags it; one beside it pages; the arrows take no room.
    QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, handle.center(), &bar),
             QStyle::SC_ScrollBarSlider);
    // Picks a point in the middle of the bar's thickness and near whichever end the handle leaves
    // free: a handle starting at 100 gives 2, one starting at 2 gives 197.
    const QPoint beside = vertical ? QPoint(4, handle.top() > 2 ? 2 : 199 - 2)
                                   : QPoint(handle.left() > 2 ? 2 : 199 - 2, 4);
    const QStyle::SubControl page =
        style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, beside, &bar);
    // The free end lies before the handle in some rows and after it in others, so either paging
    // direction is accepted.
    QVERIFY2(page == QStyle::SC_ScrollBarSubPage || page == QStyle::SC_ScrollBarAddPage,
             qPrintable(QString::number(page)));

    // Only the handle is drawn, in the quiet grey; the track stays transparent.
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's background, which would otherwise fill the track.
    // The empty region stands for the whole bar.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor drawn = image.pixelColor(handle.center());
    const QColor expected = SlimScrollBarStyle::handleColor(false);
    // Reading a colour back from premultiplied pixels loses precision as alpha falls: at an alpha
    // of 100, one stored step is about 2.5 levels of colour. The colour channels therefore get
    // more slack than alpha.
    QVERIFY2(std::abs(drawn.alpha() - expected.alpha()) <= 1 &&
                 std::abs(drawn.red() - expected.red()) <= 3 &&
                 std::abs(drawn.blue() - expected.blue()) <= 3,
             qPrintable(drawn.name(QColor::HexArgb)));
    QCOMPARE(image.pixelColor(beside).alpha(), 0);
}

#include "tst_components.moc"
