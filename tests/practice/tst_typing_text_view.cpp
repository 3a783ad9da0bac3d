/*
 * Checks how TypingTextView lays out, colours, scrolls and repaints a lesson, and paints its two
 * grid styles straight into images to inspect pixels. The helpers build units into a LessonData, a
 * TypingSession takes that lesson, and a view is bound to the session; keys go into the session
 * and the results are read from the view's getters or from the paint regions a PaintSpy collects.
 * Sessions are declared before their views, so they outlive them. Painting and scrolling need the
 * event loop, so those checks wait or poll. One theme object is shared by the whole class and must
 * be left light.
 */
#include "data/catalog.h"
#include "engine/typing_session.h"
#include "practice/four_line_grid.h"
#include "practice/tian_zi_ge.h"
#include "practice/typing_text_view.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/cached_picture.h"
#include "ui/theme_change.h"

#include <QFontInfo>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

// `req` holds the keys the learner has to press, so "hao" costs three key presses. The pinyin is
// absent unless given, and the closing false marks the unit as no line break.
PracticeUnit typed(const QString& c, const QString& req, std::optional<QString> py = std::nullopt) {
    return {c, req, std::move(py), false};
}
// With no keys to ask for, such a unit is stepped over by the session and never becomes the
// current one.
PracticeUnit shown(const QString& c) {
    return {c, std::nullopt, std::nullopt, false};
}
// A break needs no key either, but it does occupy a unit index, which matters wherever a test
// addresses units by number.
PracticeUnit lineBreak() {
    return {"\n", std::nullopt, std::nullopt, true};
}

// The mode decides which getters are meaningful: Chinese lessons are checked through squareFor and
// cellWidth, the other modes through rowPainterFor. The remaining lesson data is the same for each
// test.
LessonData lesson(PracticeMode mode, std::vector<PracticeUnit> units) {
    return LessonData("t", mode, "标题", "", 1, "", std::move(units));
}

// `lines` lines of `perLine` Chinese characters "好" (pinyin "hao") each.
LessonData chineseLines(int lines, int perLine) {
    // The break closing each line counts as a unit: chineseLines(2, 3) yields 8 units, and its
    // second line begins at unit 4, not 3.
    std::vector<PracticeUnit> units;
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < perLine; ++i)
            units.push_back(typed("好", "hao", "hǎo"));
        units.push_back(lineBreak());
    }
    return lesson(PracticeMode::chinese, std::move(units));
}

// English lines of the given lengths, letters "ab" repeated, separated by spaces every 5.
LessonData englishLines(std::initializer_list<int> lengths) {
    std::vector<PracticeUnit> units;
    for (const int n : lengths) {
        for (int i = 0; i < n; ++i) {
            // The index restarts on each line, and position 5 of each group of six is the space. A
            // length of 8 gives "ababa ab". The space is a typed unit and needs its own key.
            const QString c = i % 6 == 5 ? QStringLiteral(" ") : QString(QChar(u'a' + i % 2));
            units.push_back(typed(c, c));
        }
        units.push_back(lineBreak());
    }
    return lesson(PracticeMode::articles, std::move(units));
}

// Types correct keys by asking the session for the next one. The finished() test has to come
// first, because nextKey() is dereferenced without a check; surplus keys are therefore dropped
// quietly once the lesson ends.
void typeKeys(TypingSession& session, int keys) {
    for (int i = 0; i < keys && !session.finished(); ++i)
        session.input(*session.nextKey());
}

QColor opacity(QColor c, double a) {
    // Goes through setAlphaF on a copy, so the expected colour carries the same rounding of the
    // alpha as a colour made that way, and exact comparison works.
    c.setAlphaF(float(a));
    return c;
}

// Records the regions (in the widget's coordinates) that a widget and its children paint.
class PaintSpy final : public QObject {
public:
    explicit PaintSpy(QWidget* w)
        : root_(w) {
        // Children are looked up once, here. A child widget created after the spy is not watched,
        // so the view has to be fully built before the spy is attached.
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    QList<QRegion> regions;
    // The smallest rectangle around everything recorded since the last clear, empty if nothing was
    // painted. Two small repaints far apart give large bounds, which is what makes it a strict
    // test for local repainting.
    QRect bounds() const {
        QRegion all;
        for (const QRegion& r : regions)
            all += r;
        return all.boundingRect();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(object);
            // A paint event's region is in the receiving widget's own coordinates. Shifting a
            // child's region by its position in the root makes the regions comparable with
            // unitRect() and rect() of the view.
            const QPoint offset = w == root_ ? QPoint() : w->mapTo(root_, QPoint());
            regions.append(static_cast<QPaintEvent*>(event)->region().translated(offset));
        }
        // Returning false lets the event go on to the widget, so spying does not suppress the
        // painting it measures.
        return false;
    }

private:
    QWidget* root_;
};

} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once for each row
// that one adds. The names must therefore be changed together.
class TestTypingTextView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void displayIsClamped_data();
    void displayIsClamped();
    void panelWidth_data();
    void panelWidth();
    void chineseCellsShrinkWithTheLongestLine_data();
    void chineseCellsShrinkWithTheLongestLine();
    void longEnglishLinesShrinkTheHandwriting_data();
    void longEnglishLinesShrinkTheHandwriting();
    void displayStatesFollowTheSession();
    void wrongKeyTurnsTheCurrentMarkRed();
    void tianZiGePixels_data();
    void tianZiGePixels();
    void handwritingSitsOnTheThirdLine();
    void highlightIsDrawnOncePerWidth();
    void everyLetterKeepsItsOwnGlyphs();
    void keyPressRepaintsOnlyTheChangedCells();
    void currentLineIsScrolledToTheMiddle();
    void everyLineFitsTheView_data();
    void everyLineFitsTheView();
    void latinLettersAmongChineseInSans();
    void practiceFacesResolve_data();
    void practiceFacesResolve();

private:
    AppTheme theme_;
};

// Runs before the other slots and their data functions, so fonts are installed before anything
// measures text or builds a QFont. Animation is switched off before the first apply, so that a
// theme takes effect without intermediate colours.
void TestTypingTextView::initTestCase() {
    installApplicationFont();
    theme_.setAnimated(false);
    theme_.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
}

void TestTypingTextView::displayIsClamped_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("usedScale");
    QTest::addColumn<double>("usedWidth");
    // The limits follow from these rows: the scale stays within 0.75 to 1.6 and the width factor
    // within 0.55 to 1.0. Each of the first two rows breaks both limits at once.
    QTest::newRow("too large") << 2.0 << 1.4 << 1.6 << 1.0;
    QTest::newRow("too small") << 0.3 << 0.3 << 0.75 << 0.55;
    QTest::newRow("in range") << 1.25 << 0.8 << 1.25 << 0.8;
}

void TestTypingTextView::displayIsClamped() {
    QFETCH(double, scale);
    QFETCH(double, width);
    QFETCH(double, usedScale);
    QFETCH(double, usedWidth);
    TypingSession session(chineseLines(1, 3));
    TypingTextView view(session);
    view.setDisplay({scale, width, true, PracticeFont::kaiti});
    QCOMPARE(view.scale(), usedScale);
    QCOMPARE(view.widthFactor(), usedWidth);
    // Sizes derive from the clamped scale, not the requested one: asking for 2.0 gives a cell
    // height of 59 × 1.6 = 94.4 and, with a gap of 10 × 1.6, a line extent of 110.4.
    QCOMPARE(view.cellHeight(), 59 * usedScale);
    QCOMPARE(view.lineExtent(), 69 * usedScale);
}

void TestTypingTextView::panelWidth_data() {
    QTest::addColumn<int>("available");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("panel");
    QTest::newRow("full width") << 1000 << 1.0 << 1000.0;
    QTest::newRow("factor applied") << 1000 << 0.6 << 600.0;
    QTest::newRow("factor clamped") << 1000 << 0.3 << 550.0;
    // The order of the limits shows here: 300 × 0.55 = 165 is raised to 240, but in the next row
    // the 240 is cut back to the 200 that exist. The available space wins over the minimum.
    QTest::newRow("never below 240") << 300 << 0.55 << 240.0;
    QTest::newRow("unless the space is narrower") << 200 << 0.55 << 200.0;
}

void TestTypingTextView::panelWidth() {
    QFETCH(int, available);
    QFETCH(double, factor);
    QFETCH(double, panel);
    TypingSession session(chineseLines(1, 3));
    TypingTextView view(session);
    view.setDisplay({1.0, factor, true, PracticeFont::kaiti});
    view.resize(available, 300);
    QCOMPARE(view.panelRect().width(), panel);
    QCOMPARE(view.panelRect().center().x(), available / 2.0); // centred
    // Margins take 44 off the panel, 22 on each side if split evenly. The narrowest panel here,
    // 200, leaves 156; the lower bound of zero covers panels slimmer than the margins.
    QCOMPARE(view.usableWidth(), std::max(0.0, panel - 44));
}

void TestTypingTextView::chineseCellsShrinkWithTheLongestLine_data() {
    QTest::addColumn<int>("perLine");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("pinyin");
    QTest::addColumn<double>("cell");
    QTest::addColumn<double>("square");
    QTest::addColumn<double>("fontSize");
    // A 500 wide view leaves 500 − 44 = 456 for text. Twenty-two cells of 35 would need 770, so
    // each shrinks to 456 / 22, about 20.7. Five cells need just 175 and keep their 35.
    QTest::newRow("22 in 500") << 22 << 1.0 << true << 456.0 / 22 << 456.0 / 22
                               << 0.84 * 456.0 / 22;
    QTest::newRow("short line keeps 35") << 5 << 1.0 << true << 35.0 << 35.0 << 0.84 * 35;
    QTest::newRow("large scale, no pinyin") << 3 << 1.6 << false << 56.0 << 56.0 << 0.84 * 56;
    // 456 / 200 would be 2.28, so the floor of 6 applies. The long line is then 1200 wide and no
    // longer fits, which this row accepts.
    QTest::newRow("very long line stops at 6") << 200 << 1.0 << true << 6.0 << 6.0 << 0.84 * 6;
}

void TestTypingTextView::chineseCellsShrinkWithTheLongestLine() {
    QFETCH(int, perLine);
    QFETCH(double, scale);
    QFETCH(bool, pinyin);
    QFETCH(double, cell);
    QFETCH(double, square);
    QFETCH(double, fontSize);
    // The longest line decides for every line, the shorter one included.
    std::vector<PracticeUnit> units = {typed("好", "hao", "hǎo"), lineBreak()};
    for (int i = 0; i < perLine; ++i)
        units.push_back(typed("你", "ni", "nǐ"));
    TypingSession session(lesson(PracticeMode::chinese, std::move(units)));
    TypingTextView view(session);
    view.setDisplay({scale, 1.0, pinyin, PracticeFont::kaiti});
    view.resize(500, 400);
    QCOMPARE(view.cellWidth(), cell);
    QCOMPARE(view.squareSide(), square);
    QCOMPARE(view.squareFontSize(), fontSize);
    // Only the width gives way to a long line. The height depends on the scale and on whether
    // pinyin is shown, which accounts for 15 of the 59.
    QCOMPARE(view.cellHeight(), (pinyin ? 59 : 44) * scale);
    // Unit 0 is alone on its line, so its width shows that the long second line has set the cell
    // size here too, and its centre is the centre of the line.
    QCOMPARE(view.unitRect(0).width(), cell);
    // The short line is centred in the panel.
    QCOMPARE(view.unitRect(0).center().x(), 250.0);
}

void TestTypingTextView::longEnglishLinesShrinkTheHandwriting_data() {
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("fits") << 20 << 900 << false;
    QTest::newRow("a little too long") << 90 << 800 << true;
    QTest::newRow("far too long") << 200 << 500 << true;
    QTest::newRow("absurdly long stops at 20 %") << 600 << 500 << true;
}

void TestTypingTextView::longEnglishLinesShrinkTheHandwriting() {
    QFETCH(int, longest);
    QFETCH(int, viewWidth);
    QFETCH(bool, shrinks);
    // The long line sits between two short ones, so the shrink checked on row 0 must have come
    // from a line other than its own.
    TypingSession session(englishLines({8, longest, 12}));
    TypingTextView view(session);
    view.resize(viewWidth, 400);
    const double w = viewWidth - 44;
    const QString line = [&] {
        QString text;
        for (const PracticeUnit& u : session.lesson().lines()[1].units)
            text += u.c;
        return text;
    }();
    // The unshrunk width is measured with the real font at 23. Font metrics decide whether a row
    // really overflows, so the check below fails the test if a different face makes a row's name
    // untrue.
    const double widest = QFontMetricsF(handText(23)).horizontalAdvance(line);
    QVERIFY2(shrinks == (widest > w), "the case does not test what its name says");
    const double shrink = view.handwritingShrink();
    const double proportional = std::clamp(w / widest, 0.2, 1.0);
    // The shrink may undershoot the plain ratio by up to 3 % but never exceed it. Text width need
    // not scale exactly with font size, so a slightly smaller size can be needed to make the line
    // fit.
    QVERIFY2(shrink <= proportional && shrink >= 0.97 * proportional,
             qPrintable(QString::number(shrink)));
    // At the floor of 0.2 the line is allowed to overflow, so the fit is demanded just above it.
    // With 600 units in a view of 500, fitting would take a smaller factor than that.
    if (proportional > 0.2) // the longest line fits, measured at the size it is drawn at
        QVERIFY(QFontMetricsF(handText(23 * shrink)).horizontalAdvance(line) <= w);
    QCOMPARE(view.handwritingFontSize(), 23 * shrink);
    // The whole lesson shrinks: every row is as high as the shrunk line, plus the gap.
    QCOMPARE(view.lineExtent(), 23 * shrink * 1.45 + 26);
    QCOMPARE(view.rowPainterFor(0).lineHeight, 23 * shrink * 1.45);
}

void TestTypingTextView::displayStatesFollowTheSession() {
    using S = TypingTextView::UnitState;
    // 好 ， 你 / 吗 : the comma is passed over automatically.
    TypingSession session(
        lesson(PracticeMode::chinese, {typed("好", "hao", "hǎo"), shown("，"),
                                       typed("你", "ni", "nǐ"), lineBreak(), typed("吗", "ma")}));
    TypingTextView view(session);
    const auto states = [&] {
        QList<S> s;
        // Index 3 is the line break and is left out; unit 4 is the character on the second line.
        for (const int k : {0, 1, 2, 4})
            s.append(view.unitState(k));
        return s;
    };
    QCOMPARE(states(), (QList<S>{S::current, S::automatic, S::pending, S::pending}));
    // Three keys finish "hao". The current unit then jumps from 0 to 2, because the comma between
    // them asks for nothing.
    typeKeys(session, 3);
    QCOMPARE(states(), (QList<S>{S::done, S::automatic, S::current, S::pending}));
    // Two keys for "ni" and two for "ma"; the line break between them costs none, so the fourth
    // key ends the lesson.
    typeKeys(session, 4);
    QVERIFY(session.finished());
    // A finished session shows no current unit: everything typed is done.
    QCOMPARE(states(), (QList<S>{S::done, S::automatic, S::done, S::done}));
    session.restart();
    QCOMPARE(states(), (QList<S>{S::current, S::automatic, S::pending, S::pending}));
}

void TestTypingTextView::wrongKeyTurnsTheCurrentMarkRed() {
    const QColor accent = AppColors::accent(), red = AppColors::red();
    {
        TypingSession session(chineseLines(2, 3), Clock::system(), 40ms);
        TypingTextView view(session);
        QCOMPARE(view.squareFor(0).border, opacity(accent, 0.8));
        QCOMPARE(view.squareFor(0).fill, std::optional<QColor>(opacity(accent, 0.07)));
        QCOMPARE(view.squareFor(0).borderWidth, 1.6);
        // Unit 1 is pending: it has no fill at all, as opposed to a transparent one, and a thinner
        // border.
        QCOMPARE(view.squareFor(1).fill, std::nullopt);
        QCOMPARE(view.squareFor(1).borderWidth, 1.0);
        // A wrong key does not advance the session, so unit 0 remains current and the error
        // colours appear on the same square.
        QCOMPARE(session.input(u"x"), InputResult::wrong);
        QCOMPARE(view.squareFor(0).border, opacity(red, 0.85));
        QCOMPARE(view.squareFor(0).fill, std::optional<QColor>(opacity(red, 0.07)));
        QCOMPARE(view.squareFor(0).dash, opacity(accent, 0.35)); // the dashes stay in the accent
        QCOMPARE(view.squareFor(1), view.squareFor(2));          // only the current square changes
        // The red goes away by itself after a while, with no further key, so the colour is polled
        // for instead of compared at once.
        QTRY_COMPARE(view.squareFor(0).border, opacity(accent, 0.8));
    }
    {
        TypingSession session(englishLines({6, 6}), Clock::system(), 40ms);
        TypingTextView view(session);
        view.resize(800, 300);
        // The whole painter state is kept, so the last comparison of this block shows that the
        // flash leaves nothing behind, not merely that one colour returns.
        const FourLineGridPainter calm = view.rowPainterFor(0);
        QCOMPARE(calm.current, std::optional<int>(0));
        QCOMPARE(calm.highlightBorder, opacity(accent, 0.55));
        QCOMPARE(session.input(u"z"), InputResult::wrong);
        const FourLineGridPainter flash = view.rowPainterFor(0);
        QCOMPARE(flash.highlightBorder, opacity(red, 0.85));
        QCOMPARE(flash.highlightFill, opacity(red, 0.10));
        // The line without the current unit is not in error mode.
        QCOMPARE(view.rowPainterFor(1).highlightBorder, opacity(accent, 0.55));
        QCOMPARE(view.rowPainterFor(1).current, std::nullopt);
        QTRY_COMPARE(view.rowPainterFor(0), calm);
    }
}

void TestTypingTextView::tianZiGePixels_data() {
    // A 21 × 21 square: the middle lines run through pixel row and column 10. Dashes from 0
    // are [0, 3), [5.5, 8.5), [11, 14), [16.5, 19.5).
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("expected"); // "border", "dash", "fill"
    // The probed pixels lie wholly inside a dash or a gap. Pixel 7 covers 7 to 8, within the dash
    // from 5.5 to 8.5, while pixel 5 would be half covered and have a mixed colour. The dash at x
    // = 1 also shows that dashes are painted over the border, which reaches x = 3.
    QTest::newRow("border corner") << QPoint(0, 0) << "border";
    QTest::newRow("border lies inside") << QPoint(3, 7) << "border";
    QTest::newRow("first dash") << QPoint(1, 10) << "dash";
    QTest::newRow("first gap") << QPoint(4, 10) << "fill";
    QTest::newRow("second dash") << QPoint(7, 10) << "dash";
    QTest::newRow("gap at the centre") << QPoint(10, 10) << "fill";
    QTest::newRow("third dash") << QPoint(12, 10) << "dash";
    QTest::newRow("third gap") << QPoint(15, 10) << "fill";
    QTest::newRow("vertical dash") << QPoint(10, 6) << "dash";
    QTest::newRow("vertical gap") << QPoint(10, 4) << "fill";
    QTest::newRow("quarter") << QPoint(6, 6) << "fill";
}

void TestTypingTextView::tianZiGePixels() {
    QFETCH(QPoint, pixel);
    QFETCH(QString, expected);
    const QColor border(255, 0, 0), dash(0, 0, 255), fill(0, 255, 0);
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paintTianZiGe(p, QRectF(0, 0, 21, 21), border, dash, fill, 4.0);
    }
    const QColor want = expected == "border" ? border : expected == "dash" ? dash : fill;
    QCOMPARE(image.pixelColor(pixel), want);
}

void TestTypingTextView::handwritingSitsOnTheThirdLine() {
    // Letters without ascenders or descenders.
    std::vector<PracticeUnit> units;
    // With no ascenders and no descenders, the top of the ink is the x-height and the bottom is
    // the baseline, so two extreme rows describe the placement fully.
    for (const char* c : {"a", "c", "e", " ", "x", "o"})
        units.push_back(typed(c, c));
    const LessonData l = lesson(PracticeMode::words, std::move(units));
    const LessonLine& line = l.lines().front();
    FourLineGridPainter p;
    p.text = std::make_shared<const FourLineText>(line, handText(40));
    p.unitColors.assign(line.units.size(), QColor(0, 160, 0));
    p.lineHeight = 58;
    // Guide lines and highlight are made transparent so that the only coloured pixels in the image
    // come from the letters.
    p.outerLine = p.innerLine = p.dot = Qt::transparent;
    p.current = 2;
    p.highlightFill = Qt::transparent;
    p.highlightBorder = Qt::transparent;
    const QRectF highlight = p.highlightRect();
    // The highlight reaches 1.5 beyond the letter on both sides and spans the full line height,
    // whatever the height of the letter itself.
    QCOMPARE(highlight.left(), p.text->unitLeft(2) - 1.5);
    QCOMPARE(highlight.right(), p.text->unitRight(2) + 1.5);
    QCOMPARE(highlight.height(), 58.0);

    QImage image(400, 70, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        p.paint(painter, 400);
    }
    // The lowest ink is on the third line, y = 2s + 0.5 = 38.5.
    int lowest = -1, highest = 1000;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White has equal green and red, while the ink differs by 160. A blended edge pixel
            // differs by 160 times its coverage, so it counts from about 38 % coverage on and
            // faint fringes are ignored.
            if (c.green() - c.red() > 60) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
            }
        }
    QVERIFY2(lowest >= 37 && lowest <= 39, qPrintable(QString::number(lowest)));
    // The x-height fills the middle band (from y = s + 0.5 = 19.5).
    QVERIFY2(highest >= 15 && highest <= 23, qPrintable(QString::number(highest)));
}

// The current unit's highlight is a kept picture: the same unit on rows a whole number of pixels
// apart (a row further down, the text scrolled) copies the picture kept for the first.
void TestTypingTextView::highlightIsDrawnOncePerWidth() {
    std::vector<PracticeUnit> units;
    for (const char* c : {"a", "s", "d", "f"})
        units.push_back(typed(c, c));
    const LessonData l = lesson(PracticeMode::keyboard, std::move(units));
    FourLineGridPainter p;
    p.text = std::make_shared<const FourLineText>(l.lines().front(), handText(23.7));
    p.unitColors.assign(4, Qt::black);
    p.lineHeight = 33.1;
    p.current = 2;
    p.highlightFill = QColor(40, 100, 240, 26);
    p.highlightBorder = QColor(40, 100, 240, 140);
    p.outerLine = p.innerLine = p.dot = Qt::gray;
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const auto paintAt = [&](QPointF at) {
        // Saving and restoring keeps the translations from adding up; each position is measured
        // from the image's origin.
        painter.save();
        painter.translate(at);
        p.paint(painter, 300);
        painter.restore();
    };
    // The first paint comes before the counter is read, so the picture it needs, new or already
    // kept, is not counted. Only the difference afterwards matters.
    paintAt({22.3, 17.45});
    const int drawn = detail::picturesDrawn();
    // The offsets from the first position are whole pixels: 59 down, 35 across, and 101 across
    // with 284 down. The fractions .3 and .45 stay the same, so the edges fall on the pixel grid
    // in the same way and the kept picture can be copied.
    for (const QPointF at : {QPointF(22.3, 76.45), QPointF(57.3, 17.45), QPointF(123.3, 301.45)})
        paintAt(at);
    QCOMPARE(detail::picturesDrawn(), drawn);
}

void TestTypingTextView::everyLetterKeepsItsOwnGlyphs() {
    // "ffl" and "fi" are ligatures in the handwriting face; a drill colours each letter apart.
    std::vector<PracticeUnit> units;
    for (const char* c : {"f", "f", "l", " ", "f", "i", "x"})
        units.push_back(typed(c, c));
    TypingSession session(lesson(PracticeMode::keyboard, std::move(units)));
    TypingTextView view(session);
    view.resize(800, 300);
    const FourLineGridPainter row = view.rowPainterFor(0);
    QVERIFY(row.text);
    double lastX = -1;
    for (int i = 0; i < row.text->unitCount(); ++i) {
        if (i == 3)
            continue; // the space
        // One glyph of its own per letter, each to the right of the one before.
        const QList<QGlyphRun>& runs = row.text->glyphs(i);
        // A ligature would put one glyph in place of several letters and leave nothing to colour
        // separately. One run with one glyph for each letter rules that out, and the rising x
        // rules out glyphs stacked on one spot.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.front().glyphIndexes().size(), 1);
        const double x = runs.front().positions().front().x();
        QVERIFY2(x > lastX, qPrintable(QString::number(i)));
        lastX = x;
    }
    // The space that the loop passes over is listed separately by its index in the row.
    QCOMPARE(row.spaces, std::vector<int>{3});
}

void TestTypingTextView::keyPressRepaintsOnlyTheChangedCells() {
    for (const bool chinese : {true, false}) {
        TypingSession session(chinese ? chineseLines(30, 20) : englishLines({60, 60, 60, 60, 60}),
                              Clock::system(), 40ms);
        TypingTextView view(session);
        // Connects the view to theme changes, which the last part of this loop relies on.
        followTheme(theme_, &view);
        view.resize(1200, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets the first paints and any scroll at startup finish before the spy is attached, so
        // that what it records comes from the key presses.
        QTest::qWait(TypingTextView::scrollMs + 50);
        PaintSpy spy(&view);
        // The rectangles are taken before typing: the unit about to be completed and the one about
        // to become current are the two that must be repainted.
        const QRectF before = view.unitRect(0), next = view.unitRect(1);
        typeKeys(session, chinese ? 3 : 1); // one unit done, the next one current
        // Typing just schedules an update, so the first paint is waited for; the short wait after
        // it gathers any paint that follows, which would widen the bounds.
        QTRY_VERIFY(!spy.regions.isEmpty());
        QTest::qWait(20);
        const QRect bounds = spy.bounds();
        QVERIFY2(bounds.contains(before.toAlignedRect() & view.rect()),
                 chinese ? "chinese" : "english");
        QVERIFY(bounds.contains(next.toAlignedRect()));
        // The limits leave room for a few cells on a single line. In the Chinese case, at scale 1,
        // they are 4 × 35 + 40 = 180 wide and 69 + 8 = 77 high, against a view of 1200 × 600.
        QVERIFY2(bounds.width() < 4 * view.unitRect(1).width() + 40 &&
                     bounds.height() < view.lineExtent() + 8,
                 qPrintable(QStringLiteral("%1 × %2").arg(bounds.width()).arg(bounds.height())));

        // A key that changes nothing on screen repaints nothing; nor does an unchanged display.
        spy.regions.clear();
        session.input(u" ");
        view.setDisplay(view.display());
        QTest::qWait(30);
        // Only the Chinese lesson is held to this. In the English one the next unit is "b", so a
        // space is not the key asked for and may change what is shown.
        if (chinese)
            QVERIFY(spy.regions.isEmpty());

        // A theme change repaints the whole view.
        spy.regions.clear();
        theme_.apply(AppearanceMode::dark, QStringLiteral("default"), 1.0);
        QTRY_COMPARE(spy.bounds(), view.rect());
        // The light theme is put back because theme_ is shared with the second pass of the loop
        // and with the tests that run later.
        theme_.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
    }
}

void TestTypingTextView::currentLineIsScrolledToTheMiddle() {
    TypingSession session(chineseLines(40, 4));
    TypingTextView view(session);
    view.resize(600, 302);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.scrollOffset(), 0.0);
    // The panel's inside is 300 high (within its 1-unit border): four whole rows of 59 with
    // gaps of 10 need 266 and a padding of 8 above and below; the current row is the second.
    const double extent = 59 + 10;
    // Five rows would need 5 × 59 + 4 × 10 + 16 = 351, more than the 300 available, so four is the
    // most that fit whole.
    QCOMPARE(view.visibleRows(), 4);
    QCOMPARE(view.scrollTargetFor(0), 0.0);
    QCOMPARE(view.scrollTargetFor(1), 0.0);
    QCOMPARE(view.scrollTargetFor(20), 19 * extent);
    QCOMPARE(view.scrollTargetFor(39), view.maxScrollOffset()); // clamped at the end
    QCOMPARE(view.maxScrollOffset(), 36 * extent);
    // The four rows are centred in the panel, the band half a gap around them.
    const double rows = 4 * extent - 10;
    // In numbers, the rows take 4 × 69 − 10 = 266, which leaves 17 above them. The band starts 5
    // higher, at 1 + 17 − 5 = 13, and is 276 high.
    QCOMPARE(view.rowsBand(), QRectF(view.panelRect().left() + 1, 1 + (300 - rows) / 2 - 5,
                                     view.panelRect().width() - 2, rows + 10));

    typeKeys(session, 20 * 4 * 3); // 20 lines done: line 20 is current
    QCOMPARE(session.currentLineID(), 20);
    // No event loop has run since the keys were typed, so an animated scroll cannot have moved
    // yet; a jump would already show here.
    QCOMPARE(view.scrollOffset(), 0.0); // the scroll is animated, not a jump
    QTRY_COMPARE(view.scrollOffset(), view.scrollTargetFor(20));

    // Each step of the animation moves the painted rows and paints only the strip it uncovers.
    QTest::qWait(30);
    PaintSpy spy(&view);
    typeKeys(session, 4 * 3);
    QTRY_COMPARE(view.scrollOffset(), view.scrollTargetFor(21));
    QTest::qWait(30);
    // More than one paint shows that the move happened in steps. A single one would mean the rows
    // jumped to their new place.
    QVERIFY(spy.regions.size() > 1);
    const double fullArea = 600.0 * 300;
    for (const QRegion& r : std::as_const(spy.regions)) {
        double area = 0;
        // The rectangles of a region do not overlap, so their areas can be added. The bounding
        // rectangle would be misleading, because a narrow strip at the top and a cell further down
        // would together count as nearly the whole view.
        for (const QRect& rect : r)
            area += double(rect.width()) * rect.height();
        QVERIFY2(area < fullArea / 3, qPrintable(QString::number(area / fullArea)));
    }

    // A larger text size scrolls again, to the same line at its new place.
    view.setDisplay({1.2, 1.0, true, PracticeFont::kaiti});
    QTRY_COMPARE(view.scrollOffset(), view.scrollTargetFor(21));
    QCOMPARE(view.lineExtent(), 69 * 1.2);

    session.restart();
    QTRY_COMPARE(view.scrollOffset(), 0.0);
}

void TestTypingTextView::everyLineFitsTheView_data() {
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("widthFactor");
    QTest::addColumn<QSize>("size");
    const std::tuple<const char*, PracticeMode, const char*> lessons[] = {
        {"words", PracticeMode::words, "words-capitals"},
        {"article", PracticeMode::articles, "art-panda"},
        {"poem", PracticeMode::chinese, "poem-001"},
        {"keys", PracticeMode::keyboard, "kb-home"}};
    for (const auto& [name, mode, id] : lessons) {
        // addRow takes a printf format, so "%%" prints one percent sign. The three sizes give
        // panels of 560, 379.5 and 1100 wide.
        QTest::addRow("%s, 135 %%, width 80 %%", name)
            << QString::fromLatin1(id) << int(mode) << 1.35 << 0.8 << QSize(700, 211);
        QTest::addRow("%s, largest, narrowest", name)
            << QString::fromLatin1(id) << int(mode) << 1.6 << 0.55 << QSize(690, 170);
        QTest::addRow("%s, default, roomy", name)
            << QString::fromLatin1(id) << int(mode) << 1.0 << 1.0 << QSize(1100, 400);
    }
}

// Every character of every line lies inside the panel, whatever the text size and width; as the
// learner goes through the lesson, the current line is scrolled whole into view, and no line is
// shown cut through at the panel's edges once the scroll has come to rest.
void TestTypingTextView::everyLineFitsTheView() {
    QFETCH(QString, lesson);
    QFETCH(int, mode);
    QFETCH(double, scale);
    QFETCH(double, widthFactor);
    QFETCH(QSize, size);
    const auto data = test::shippedCatalog()->resolveLesson(PracticeMode(mode), lesson, {});
    QVERIFY(data);
    TypingSession session(*data);
    TypingTextView view(session);
    view.setDisplay({scale, widthFactor, true, PracticeFont::kaiti});
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRectF panel = view.panelRect();
    // The panel's border is 1 wide, so the text has to stay within this smaller rectangle.
    const QRectF inside = panel.adjusted(1, 1, -1, -1);
    for (const LessonLine& line : session.lesson().lines()) {
        for (int k = 0; k < int(line.units.size()); ++k) {
            const QRectF r = view.unitRect(line.firstUnit + k);
            // Units without a rectangle and line breaks have no visible character to check. For
            // the others only the horizontal extent matters here, since lines further down are
            // reached by scrolling.
            if (r.isNull() || line.units[size_t(k)].nl)
                continue;
            QVERIFY2(r.left() >= inside.left() && r.right() <= inside.right(),
                     qPrintable(QStringLiteral("line %1 unit %2 at %3..%4 outside %5..%6")
                                    .arg(line.index)
                                    .arg(k)
                                    .arg(r.left())
                                    .arg(r.right())
                                    .arg(inside.left())
                                    .arg(inside.right())));
        }
    }
    const int lines = int(session.lesson().lines().size());
    // The middle of the lesson tests a scroll in both directions' reach, and the last line tests
    // the clamped end. With a single line both targets are 0 and no key is typed.
    for (int target : {lines / 2, lines - 1}) {
        // Lines need different numbers of keys, so typing goes on key by key until the session
        // reports the target line. It stops at the first unit asked for on that line, leaving the
        // session unfinished.
        while (session.currentLineID() < target && !session.finished())
            session.input(*session.nextKey());
        // Unit rectangles move with the scroll, so they are read after it has come to rest.
        QTRY_COMPARE(view.scrollOffset(), view.scrollTargetFor(session.currentLineID()));
        const QRectF current = view.unitRect(session.index());
        QVERIFY2(inside.contains(current),
                 qPrintable(QStringLiteral("line %1 not in view").arg(session.currentLineID())));
        // At rest, every row is either wholly inside the shown band or wholly outside it.
        const QRectF band = view.rowsBand();
        for (const LessonLine& line : session.lesson().lines()) {
            const QRectF r = view.unitRect(line.firstUnit);
            if (r.isNull())
                continue;
            // Touching the band's edge counts as whole or as outside, not as cut. The first unit
            // stands for its row, as the units of a row share their vertical position.
            const bool whole = r.top() >= band.top() && r.bottom() <= band.bottom();
            const bool away = r.bottom() <= band.top() || r.top() >= band.bottom();
            QVERIFY2(whole || away, qPrintable(QStringLiteral("line %1 cut").arg(line.index)));
        }
    }
}

// In a Chinese lesson a Kai "l" reads as "1": letters and digits take the sans face, while
// Chinese characters and punctuation keep the practice face.
void TestTypingTextView::latinLettersAmongChineseInSans() {
    TypingSession session(lesson(PracticeMode::chinese, {typed("好", "hao", "hǎo"), typed("l", "l"),
                                                         typed("1", "1"), shown("，")}));
    TypingTextView view(session);
    view.resize(800, 300);
    // QFontInfo reports the family actually matched, whereas QFont::family() would repeat the
    // requested name even if that face were missing.
    QCOMPARE(QFontInfo(view.unitFont(0)).family(), QStringLiteral("AR PL UKai CN"));
    // The interface's sans face: the program's cut of Noto Sans CJK SC where the build made one.
    const QString sans = QFontInfo(appText(13)).family();
    QVERIFY(sans == QStringLiteral("KeyQuill Sans") || sans == QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(QFontInfo(view.unitFont(1)).family(), sans);
    QCOMPARE(QFontInfo(view.unitFont(2)).family(), sans);
    QCOMPARE(QFontInfo(view.unitFont(3)).family(), QStringLiteral("AR PL UKai CN"));
}

void TestTypingTextView::practiceFacesResolve_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::newRow("kai characters") << kaiText(PracticeFont::kaiti, 30) << "好学"
                                    << "AR PL UKai CN";
    QTest::newRow("handwriting") << handText(23) << "Quick"
                                 << "Andika";
    QTest::newRow("heiti characters") << kaiText(PracticeFont::heiti, 30) << "好学"
                                      << "Noto Sans CJK SC";
    // The expected family is read from the interface font instead of being written out, so the row
    // holds with either of the sans faces a build may provide.
    QTest::newRow("Latin letters among Chinese")
        << practiceLatinText(28) << "l1Il0O" << QFontInfo(appText(13)).family();
}

void TestTypingTextView::practiceFacesResolve() {
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QString, family);
    // This checks the font match for the request as a whole. A matched face can still lack a
    // character, and shaping would then take that glyph from another font, so the text is also
    // laid out below.
    QCOMPARE(QFontInfo(font).family(), family);
    // The glyphs really come from that face, not from a fallback.
    QTextLayout layout(text, font);
    // Glyph runs exist only for lines that have been created between beginLayout and endLayout;
    // without the line the list would be empty.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    // A run uses a single font, so a fallback for even one character would appear as an extra run
    // with another family name.
    for (const QGlyphRun& run : runs)
        QCOMPARE(run.rawFont().familyName(), family);
}

// Supplies a main that creates the application object and runs the slots. The class has Q_OBJECT
// but lives in a source file, so the moc output has to be included after it.
QTEST_MAIN(TestTypingTextView)
#include "tst_typing_text_view.moc"
