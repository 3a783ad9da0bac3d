/*
 * Checks an on-screen keyboard widget and its variant picker: which caps light up for a set of
 * keys, how the board scales and centres, which areas repaint and how fades step, what colours are
 * drawn, and how a variant is chosen from the menu. The tests drive the widgets through their
 * setters or simulated clicks and keys, then read back cap views, recorded paint regions or
 * grabbed pixels. One theme object is shared by the tests and put back to the light default before
 * each run. Tests that compare screen pixels first wait for the window to be exposed and for the
 * running fades to end.
 */
#include "support/paint_spy.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/keyboard_variant_menu.h"
#include "ui/keyboard_variant_picker.h"
#include "ui/theme_change.h"
#include "ui/virtual_keyboard.h"

#include <QAnimationDriver>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <optional>

using namespace keyquill;
using test::PaintSpy;

namespace {

using OptString = std::optional<QString>;

// Takes a pointer to the bool member to test, so one helper serves both highlighted and wrong. The
// list is sorted but duplicates stay: the two Shift caps share the id "shift", and an expected
// list must name it twice, in sorted order.
QStringList idsWhere(const VirtualKeyboard& kb, bool VirtualKeyboard::CapView::*flag) {
    QStringList ids;
    for (const auto& cap : kb.capViews())
        if (cap.*flag)
            ids << cap.id;
    ids.sort();
    return ids;
}

// Returns the first cap with this id, so for "shift" only one of the two. An unknown id gives a
// null rect instead of a failure, so callers must pass ids that exist in the current variant.
QRectF capRect(const VirtualKeyboard& kb, const QString& id) {
    for (const auto& cap : kb.capViews())
        if (cap.id == id)
            return cap.rect;
    return {};
}

// Gives an empty value of the column's exact type. Test rows check the type of each streamed
// value, and a bare std::nullopt has a type of its own.
OptString none() {
    return std::nullopt;
}

} // namespace

// Test columns are stored through Qt's meta-type system, so both types are declared to it. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(KeyboardVariant)

class TestVirtualKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once at the start, init before each
    // test function and each data row, and a slot ending in _data fills the rows of the function
    // it is named after.
    void initTestCase();
    void init();
    void litCaps_data();
    void litCaps();
    void scaleAndGeometry_data();
    void scaleAndGeometry();
    void keyPressRepaintsOnlyTheCapsThatChange();
    void aKeysFrameStepsTheChangingCaps();
    void capsAreDrawnInTheirLook();
    void followsTheTheme();
    void pickingAVariantInTheMenu();
    void dismissingTheMenuChangesNothing();
    void choosingWithTheKeys();

private:
    AppTheme theme_;
};

// With theme animation off, a test can apply a theme and read the new colours at once, as
// followsTheTheme does.
void TestVirtualKeyboard::initTestCase() {
    installApplicationFont();
    theme_.setAnimated(false);
}

// Undoes whatever theme an earlier test applied, such as the dark one in followsTheTheme, because
// other tests compare pixels with the active palette.
void TestVirtualKeyboard::init() {
    theme_.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
}

// needsShift is an input of its own, not worked out from the character: the "!" row passes false
// and expects cap "1" alone, while the "A" row passes true and expects both Shift caps too.
void TestVirtualKeyboard::litCaps_data() {
    QTest::addColumn<KeyboardVariant>("variant");
    QTest::addColumn<OptString>("next");
    QTest::addColumn<bool>("needsShift");
    QTest::addColumn<OptString>("wrong");
    QTest::addColumn<QStringList>("highlighted");
    QTest::addColumn<QStringList>("wrongIds");

    const auto full = KeyboardVariant::full104;
    QTest::newRow("upper-case letter lights both shifts")
        << full << OptString("A") << true << none() << QStringList{"a", "shift", "shift"}
        << QStringList{};
    QTest::newRow("lower-case letter")
        << full << OptString("a") << false << none() << QStringList{"a"} << QStringList{};
    QTest::newRow("shifted symbol lights only its key")
        << full << OptString("!") << false << none() << QStringList{"1"} << QStringList{};
    // Full size also has a number pad, so this pins a typed 7 to the cap with id "7" and leaves
    // the pad's cap dark.
    QTest::newRow("digit is not the pad's")
        << full << OptString("7") << false << none() << QStringList{"7"} << QStringList{};
    QTest::newRow("space") << KeyboardVariant::compact68 << OptString(" ") << false << none()
                           << QStringList{"space"} << QStringList{};
    QTest::newRow("wrong q while a is due") << full << OptString("a") << false << OptString("q")
                                            << QStringList{"a"} << QStringList{"q"};
    // The wrong "Q" marks cap "q" only. No Shift cap is marked wrong or lit for it.
    QTest::newRow("wrong upper-case key is its letter")
        << full << OptString("z") << false << OptString("Q") << QStringList{"z"}
        << QStringList{"q"};
    // A character with no cap of its own marks nothing, and the due key stays lit regardless.
    QTest::newRow("wrong key that is no key")
        << full << OptString("a") << false << OptString("。") << QStringList{"a"} << QStringList{};
    QTest::newRow("chinese character")
        << full << OptString("中") << false << none() << QStringList{} << QStringList{};
    QTest::newRow("nothing due") << full << none() << false << none() << QStringList{}
                                 << QStringList{};
}

void TestVirtualKeyboard::litCaps() {
    QFETCH(KeyboardVariant, variant);
    QFETCH(OptString, next);
    QFETCH(bool, needsShift);
    QFETCH(OptString, wrong);

    VirtualKeyboard kb;
    kb.setVariant(variant);
    // Start from another state, so the change is what is checked.
    kb.setKeys(QStringLiteral("P"), true, QStringLiteral("m"));
    kb.setKeys(next, needsShift, wrong);
    // QTEST compares with the named column of the current row, which is why the two expected lists
    // are not fetched above.
    QTEST(idsWhere(kb, &VirtualKeyboard::CapView::highlighted), "highlighted");
    QTEST(idsWhere(kb, &VirtualKeyboard::CapView::wrong), "wrongIds");

    // The flash ends: the wrong cap is plain again, the next key stays lit.
    kb.setKeys(next, needsShift, std::nullopt);
    QVERIFY(idsWhere(kb, &VirtualKeyboard::CapView::wrong).isEmpty());
    QTEST(idsWhere(kb, &VirtualKeyboard::CapView::highlighted), "highlighted");
}

// The expected scale is the smaller of (width - 28) / 782 and (height - 64) / 221, held between
// 0.28 and 1.3. For 1280 × 220 that is min(1.601, 0.706), so height decides. The 782 is 23 × 34,
// the full-size board's width, and it is used for the narrower variants too, so changing variant
// keeps the cap size.
void TestVirtualKeyboard::scaleAndGeometry_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<KeyboardVariant>("variant");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("boardWidth");

    QTest::newRow("small area, 68 keys")
        << QSize(400, 200) << KeyboardVariant::compact68 << 372.0 / 782 << 18.25 * 34 * 372.0 / 782;
    QTest::newRow("practice area, height bound")
        << QSize(1280, 220) << KeyboardVariant::full104 << 156.0 / 221 << 23 * 34 * 156.0 / 221;
    QTest::newRow("narrow area, width bound")
        << QSize(600, 400) << KeyboardVariant::compact87 << 572.0 / 782 << 18.5 * 34 * 572.0 / 782;
    QTest::newRow("huge area is capped")
        << QSize(3000, 1000) << KeyboardVariant::compact98 << 1.3 << 22.5 * 34 * 1.3;
    // Here the board, about 219 wide, is larger than its 60-pixel area: the floor wins over
    // fitting, and the board is still centred.
    QTest::newRow("tiny area keeps a floor")
        << QSize(60, 60) << KeyboardVariant::full104 << 0.28 << 23 * 34 * 0.28;
}

void TestVirtualKeyboard::scaleAndGeometry() {
    QFETCH(QSize, area);
    QFETCH(KeyboardVariant, variant);
    QFETCH(double, scale);
    QFETCH(double, boardWidth);

    // The keyboard is never shown, so scale and rects must be right straight after resize, without
    // a show or paint.
    VirtualKeyboard kb;
    kb.setVariant(variant);
    kb.resize(area);
    // Scales are compared to three decimals and widths to whole pixels, which keeps floating-point
    // noise out of the result.
    QCOMPARE(qRound(kb.scale() * 1000), qRound(scale * 1000));
    QCOMPARE(qRound(kb.keyboardRect().width()), qRound(boardWidth));
    // Centred across the area.
    QVERIFY(qAbs(kb.keyboardRect().center().x() - area.width() / 2.0) < 0.01);

    // Neighbours stand 4 × s apart, and every cap lies inside the board.
    const double s = kb.scale();
    QCOMPARE(qRound((capRect(kb, "s").left() - capRect(kb, "a").right()) * 1000),
             qRound(4 * s * 1000));
    for (const auto& cap : kb.capViews())
        QVERIFY2(kb.keyboardRect().contains(cap.rect), qPrintable(cap.id));
}

void TestVirtualKeyboard::keyPressRepaintsOnlyTheCapsThatChange() {
    QWidget window;
    auto* kb = new VirtualKeyboard(&window);
    kb->resize(1280, 220);
    window.resize(1280, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    kb->setKeys(QStringLiteral("a"), false, std::nullopt);
    // Lets the first fade and the paints from showing the window finish before the spies start
    // counting.
    QTest::qWait(VirtualKeyboard::defaultLookMs + 60);

    PaintSpy spy(kb, true);
    PaintSpy beneath(&window);
    // Grabs what is already on the screen. Grabbing the widget itself would paint it afresh and
    // hide any stale area left by partial repaints.
    const auto shown = [&] {
        return window.screen()->grabWindow(window.winId()).toImage().copy(kb->geometry());
    };
    // a → S with Shift, while the wrong q flashes: a, s, q and both Shift caps change.
    kb->setKeys(QStringLiteral("S"), true, QStringLiteral("q"));
    QTest::qWait(VirtualKeyboard::defaultLookMs + 80);
    QVERIFY(spy.paints >= 2); // the change animates
    // On the keyboard's own opaque part: nothing under the keyboard repaints.
    QCOMPARE(beneath.paints, 0);
    QRegion allowed;
    // Room around a cap for what is drawn outside its rect. At this size the scale is 156 / 221,
    // so m is ceil(5.65) + 2 = 8 pixels.
    const double m = std::ceil(8 * kb->scale()) + 2;
    for (const auto& cap : kb->capViews())
        if (cap.id == "a" || cap.id == "s" || cap.id == "q" || cap.id == "shift")
            allowed += cap.rect.adjusted(-m, -m, m, m).toAlignedRect();
    // Only an upper bound: painting less than the allowed region passes, painting outside it does
    // not.
    QVERIFY((spy.painted - allowed).isEmpty());
    QVERIFY(!spy.painted.intersects(capRect(*kb, "p").toAlignedRect()));
    QVERIFY(!spy.painted.intersects(capRect(*kb, "space").toAlignedRect()));
    // What the frames left on screen is what a full repaint draws.
    const QImage afterKeys = shown();
    kb->repaint();
    QCOMPARE(afterKeys, shown());

    // The same keys again repaint nothing.
    spy.reset();
    kb->setKeys(QStringLiteral("S"), true, QStringLiteral("q"));
    QTest::qWait(40);
    QCOMPARE(spy.paints, 0);
}

namespace {

// Moves every animation's time, and a clock, by hand: `step` advances both and ticks.
class HandDriver final : public QAnimationDriver {
public:
    // The clock moves first because advance() makes the animations read elapsed(), which comes
    // from that clock.
    void step(qint64 ms) {
        clock.advanceMs(ms);
        advance();
    }
    qint64 elapsed() const override { return clock.steadyMicros() / 1000; }
    ManualClock clock{0};
};

} // namespace

// While keys come about as often as the animation's ticks, the caps' cross-fades are stepped in
// the keys' own frames: a key's frame shows its change begun, the tick just after it repaints
// nothing, and a key repaints every cap still changing, not only its own, and ends the changes
// that earlier keys began.
void TestVirtualKeyboard::aKeysFrameStepsTheChangingCaps() {
    // Installed before the keyboard exists, so its fades run on hand-driven time. Being declared
    // before the window, the driver and its clock also outlive the keyboard that is given the
    // clock.
    HandDriver driver;
    driver.install();
    QWidget window;
    auto* kb = new VirtualKeyboard(&window);
    kb->setClock(driver.clock);
    kb->resize(1280, 220);
    window.resize(1280, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Delivers the queued repaint requests now, without waiting in the event loop, so real time
    // plays no part in what gets painted.
    const auto settle = [] { QCoreApplication::sendPostedEvents(); };
    const double m = std::ceil(8 * kb->scale()) + 2;
    // Compared for equality below, not as a bound, so this margin must match the area the keyboard
    // really repaints around a changing cap.
    const auto caps = [&](std::initializer_list<const char*> ids) {
        QRegion region;
        for (const char* id : ids)
            region += capRect(*kb, id).adjusted(-m, -m, m, m).toAlignedRect();
        return region;
    };
    kb->setKeys(QStringLiteral("a"), false, std::nullopt);
    // Twelve ticks of 17 ms make 204 ms, long enough for a fade to end.
    for (int i = 0; i < 12; ++i)
        driver.step(17);
    settle();

    const auto shown = [&] {
        return window.screen()->grabWindow(window.winId()).toImage().copy(kb->geometry());
    };
    const QRect sCap = capRect(*kb, "s").toAlignedRect();
    const QImage sPlain = shown().copy(sCap);

    PaintSpy spy(kb, true);
    kb->setKeys(QStringLiteral("s"), false, std::nullopt); // a and s start to change
    settle();
    QCOMPARE(spy.painted, caps({"a", "s"}));
    const QImage sBegun = shown().copy(sCap);
    spy.reset();
    // One millisecond short of the merge time since the key, so this tick must leave the caps
    // alone. The next one comes at keyStepMergeMs + 5 and does step them.
    driver.step(VirtualKeyboard::keyStepMergeMs - 1);
    settle();
    QCOMPARE(spy.paints, 0);
    driver.step(6); // a tick on its own steps them
    settle();
    QCOMPARE(spy.painted, caps({"a", "s"}));
    spy.reset();
    // There is no settle between this tick and the key, so whatever either of them repaints lands
    // in the single check below.
    driver.step(3);
    kb->setKeys(QStringLiteral("d"), false, std::nullopt); // s → d, while a is still fading
    settle();
    QCOMPARE(spy.painted, caps({"a", "s", "d"}));
    // That key ended a's change, which an earlier key began: only s and d change on.
    spy.reset();
    driver.step(VirtualKeyboard::keyStepMergeMs + 1);
    settle();
    QCOMPARE(spy.painted, caps({"s", "d"}));

    // s lit once more, to see how far the key's own frame took it: a tick's share of the way.
    for (int i = 0; i < 12; ++i)
        driver.step(17);
    settle();
    kb->setKeys(QStringLiteral("s"), false, std::nullopt);
    for (int i = 0; i < 12; ++i)
        driver.step(17);
    settle();
    const QImage sLit = shown().copy(sCap);
    // Sums the colour differences over all pixels, so the ratio below runs from 0, still plain, to
    // 1, fully lit.
    const auto distance = [](const QImage& a, const QImage& b) {
        qint64 sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                       std::abs(p.blue() - q.blue());
            }
        return double(sum);
    };
    // Near 0 would mean the key's own frame showed no change yet, and near 1 that it jumped to the
    // end.
    const double begun = distance(sBegun, sPlain) / distance(sLit, sPlain);
    QVERIFY2(begun > 0.08 && begun < 0.3, qPrintable(QString::number(begun)));

    // Every change has reached its end: no tick repaints, and the screen shows what a full
    // repaint draws.
    spy.reset();
    driver.step(17);
    settle();
    QCOMPARE(spy.paints, 0);
    const QImage afterKeys = shown();
    kb->repaint();
    QCOMPARE(afterKeys, shown());
    driver.uninstall();
}

void TestVirtualKeyboard::capsAreDrawnInTheirLook() {
    VirtualKeyboard kb;
    // Without a fade, the grab below shows the final look straight away.
    kb.setLookDuration(0);
    kb.resize(1280, 220);
    kb.setKeys(QStringLiteral("a"), false, QStringLiteral("q"));
    const QImage image = kb.grab().toImage();
    // A point inside each cap, clear of its label and its rounded corner.
    auto fillAt = [&](const QString& id) {
        const QRectF r = capRect(kb, id);
        return image.pixelColor(
            (r.topLeft() + QPointF(r.width() * 0.5, 3 * kb.scale() + 2)).toPoint());
    };
    QCOMPARE(fillAt("q"), AppColors::red());
    QCOMPARE(fillAt("a"), AppColors::accent());
    // A plain cap is its finger's colour, faint over the card.
    const QColor ring = fingerColor(Finger::leftRing), card = activePalette().card;
    const QColor plainS = fillAt("s");
    // Two levels of slack per channel cover rounding in the blend. With card 255 and ring 100 the
    // target is 241.05, so 240 to 243 pass.
    auto near = [](int got, double want) { return qAbs(got - want) <= 2; };
    QVERIFY(near(plainS.red(), card.red() * 0.91 + ring.red() * 0.09));
    QVERIFY(near(plainS.green(), card.green() * 0.91 + ring.green() * 0.09));
    QVERIFY(near(plainS.blue(), card.blue() * 0.91 + ring.blue() * 0.09));
}

void TestVirtualKeyboard::followsTheTheme() {
    VirtualKeyboard kb;
    followTheme(theme_, &kb);
    kb.resize(810, 285);
    // At 810 × 285 the scale is exactly 1 and the board is 782 wide, starting at x = 14, so x = 6
    // is on the card, left of the caps.
    const QPoint insidePanel(6, kb.height() / 2);
    QCOMPARE(kb.grab().toImage().pixelColor(insidePanel), activePalette().card);
    theme_.apply(AppearanceMode::dark, QStringLiteral("cute"), 1.0);
    // The expected colour comes from the tokens for dark and cute, not the active palette, so the
    // test also fails if the theme was never switched.
    QCOMPARE(kb.grab().toImage().pixelColor(insidePanel),
             ThemeTokens::semantic(Brightness::dark, u"cute").card);
}

void TestVirtualKeyboard::pickingAVariantInTheMenu() {
    QWidget window;
    auto* kb = new VirtualKeyboard(&window);
    window.resize(810, 285);
    kb->resize(810, 285);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::vector<KeyboardVariant> picked;
    kb->setVariantChangeHandler([&](KeyboardVariant v) { picked.push_back(v); });
    QCOMPARE(kb->headerText(), QStringLiteral("全尺寸 · 104 键"));

    QTest::mouseClick(kb->picker(), Qt::LeftButton);
    KeyboardVariantMenu* menu = kb->picker()->menu();
    QVERIFY(menu && menu->isVisible());
    QStringList rows;
    for (const auto& row : menu->rows())
        rows << (row.kind == KeyboardVariantMenu::RowKind::divider ? QStringLiteral("—")
                                                                   : row.text);
    QCOMPARE(rows, (QStringList{"全尺寸", "104 键", "—", "紧凑", "98 键", "87 键", "68 键"}));
    // Headings are not choices.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      QPoint(menu->width() / 2, menu->shadowMargins().top() + 10));
    QVERIFY(picked.empty());

    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->itemRect(KeyboardVariant::compact68).center());
    QCOMPARE(picked, std::vector<KeyboardVariant>{KeyboardVariant::compact68});
    // The menu may take a moment to go away, so this polls until the picker no longer has one.
    QTRY_VERIFY(!kb->picker()->menu());
    // The one choice has to reach the keyboard, its header, the picker and the set of caps alike.
    QCOMPARE(kb->variant(), KeyboardVariant::compact68);
    QCOMPARE(kb->headerText(), QStringLiteral("紧凑 · 68 键"));
    QCOMPARE(kb->picker()->variant(), KeyboardVariant::compact68);
    QCOMPARE(int(kb->capViews().size()), 68);
}

void TestVirtualKeyboard::dismissingTheMenuChangesNothing() {
    KeyboardVariantPicker picker;
    picker.setVariant(KeyboardVariant::compact87);
    // Checked once at the end, so it covers both ways of dismissing: Escape and a click on the
    // shadow.
    int calls = 0;
    picker.setChangeHandler([&](KeyboardVariant) { ++calls; });
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.showMenu();
    QVERIFY(picker.menu());
    QTest::keyClick(picker.menu(), Qt::Key_Escape);
    QTRY_VERIFY(!picker.menu());
    picker.showMenu();
    QTest::mouseClick(picker.menu(), Qt::LeftButton, {},
                      QPoint(2, 2)); // on the shadow, outside the body
    QTRY_VERIFY(!picker.menu());
    QCOMPARE(calls, 0);
    QCOMPARE(picker.variant(), KeyboardVariant::compact87);
}

void TestVirtualKeyboard::choosingWithTheKeys() {
    KeyboardVariantPicker picker;
    picker.setVariant(KeyboardVariant::compact87);
    std::vector<KeyboardVariant> picked;
    picker.setChangeHandler([&](KeyboardVariant v) { picked.push_back(v); });
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The menu opens at the current variant; the keys skip the headings and wrap around.
    picker.showMenu();
    // The choices run 104, 98, 87, 68. From 87, Down goes to 68 and the second Down wraps to 104.
    QTest::keyClick(picker.menu(), Qt::Key_Down);
    QTest::keyClick(picker.menu(), Qt::Key_Down);
    QTest::keyClick(picker.menu(), Qt::Key_Return);
    QTRY_VERIFY(!picker.menu());
    // Relies on the first pick: the menu now opens at 104, so one Up wraps to 68. The menu is
    // fetched anew from the picker because the earlier one is gone.
    picker.showMenu();
    QTest::keyClick(picker.menu(), Qt::Key_Up);
    QTest::keyClick(picker.menu(), Qt::Key_Return);
    QCOMPARE(picked,
             (std::vector<KeyboardVariant>{KeyboardVariant::full104, KeyboardVariant::compact68}));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output is included below, after the class,
// or the build would lack its meta-object.
QTEST_MAIN(TestVirtualKeyboard)
#include "tst_virtual_keyboard.moc"
