/*
 * Checks the theme's values and text formatting without drawing anything: skin lookup, palettes,
 * colour arithmetic, setting names, clock, duration, date and number texts, and text scaling. The
 * formatting tests are mostly data driven, a `_data` slot filling the rows that the slot of the
 * same name runs through. The active skin is process-wide state shared by the tests, so it is put
 * back to the default after each of them. Expected colours and texts are written out literally, so
 * a deliberate change of a token has to be made here too.
 */
#include "models/appearance_mode.h"
#include "models/practice_display.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/mode_colors.h"
#include "theme/text_scaler.h"
#include "theme/tokens.h"

#include <QDateTime>
#include <QTest>

using namespace keyquill;

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and data row, also after a failed one, so a
    // skin set halfway through a test can't leak into the next.
    void cleanup() { ThemeTokens::setActiveSkinID(QStringLiteral("default")); }
    void skinsResolveById();
    void activeSkinDrivesColorsAndTints();
    void paletteFromAndLerp();
    void hexColorIsOpaque();
    void namedSettings();
    void formatClock_data();
    void formatClock();
    void formatDurationShort_data();
    void formatDurationShort();
    void formatRecordDateIsLocal();
    void formatNumbers_data();
    void formatNumbers();
    void colorHelpers();
    void interfaceTextScaler();
};

// An unknown id falls back to the default skin instead of failing; `nonexistent` and `x` both take
// that path, the second through `semantic`.
void TestTheme::skinsResolveById() {
    QCOMPARE(ThemeTokens::skins().size(), std::size_t(2));
    QCOMPARE(ThemeTokens::skin(u"nonexistent").id, QStringLiteral("default"));
    QCOMPARE(ThemeTokens::skin(u"cute").name, QStringLiteral("可爱风"));
    QCOMPARE(ThemeTokens::semantic(Brightness::dark, u"cute").canvas, QColor(0x0F, 0x18, 0x24));
    QCOMPARE(ThemeTokens::semantic(Brightness::light, u"cute").muted, QColor(0xE7, 0xF4, 0xFD));
    QCOMPARE(ThemeTokens::semantic(Brightness::light, u"x").textPrimary, QColor(0x14, 0x18, 0x21));
    QCOMPARE(ThemeTokens::skin(u"cute").metrics.cardRadius, 24.0);
    // Boxes filled with the muted colour paint opaque parts of their own over it (a header
    // figure's value): it must hide what lies beneath in every skin.
    for (const ThemeSkin& skin : ThemeTokens::skins())
        for (const ThemeSemantic* semantic : {&skin.light, &skin.dark})
            QVERIFY2(semantic->muted.alpha() == 255, qPrintable(skin.id));
}

void TestTheme::activeSkinDrivesColorsAndTints() {
    QCOMPARE(AppColors::accent(), QColor(0x2F, 0x6B, 0xFF));
    QCOMPARE(practiceModeTint(PracticeMode::chinese), QColor(0xF5, 0x9E, 0x0B));
    // Taken while the default skin is active; read after the switch, it would be compared with
    // itself.
    const auto gradient = practiceModeGradient(PracticeMode::words);
    ThemeTokens::setActiveSkinID(QStringLiteral("cute"));
    QCOMPARE(AppColors::accent(), QColor(0x45, 0x9D, 0xE9));
    QCOMPARE(AppColors::yellow(), QColor(0xFF, 0xD3, 0x7E));
    QCOMPARE(ThemeTokens::activeMetrics().controlRadius, 14.0);
    QCOMPARE(practiceModeTint(PracticeMode::chinese), QColor(0xF7, 0xB2, 0x67));
    QCOMPARE(practiceModeTint(PracticeMode::game), QColor(0xF7, 0x9A, 0xB8));
    // The gradients stay the same in every skin.
    QCOMPARE(practiceModeGradient(PracticeMode::words), gradient);
    QCOMPARE(gradient[0], QColor(0x14, 0xB8, 0xA6));
    QCOMPARE(gradient[1], QColor(0x0E, 0xA5, 0xE9));
    // An id that no skin has brings back the default colours and doesn't leave the previous skin
    // in force.
    ThemeTokens::setActiveSkinID(QStringLiteral("gone"));
    QCOMPARE(AppColors::accent(), QColor(0x2F, 0x6B, 0xFF));
}

void TestTheme::paletteFromAndLerp() {
    const AppPalette light = AppPalette::from(Brightness::light, u"default");
    const AppPalette dark = AppPalette::from(Brightness::dark, u"default");
    QCOMPARE(light.canvas, QColor(0xF3, 0xF5, 0xFA));
    QCOMPARE(dark.textFaint, QColor(0x64, 0x6C, 0x7E));
    QCOMPARE(light.lerp(dark, 0), light);
    QCOMPARE(light.lerp(dark, 1), dark);
    const AppPalette half = light.lerp(dark, 0.5);
    // Halves round up: (255 + 20) / 2 = 137.5 gives 138, which is 8A.
    QCOMPARE(half.surface, QColor(0x8A, 0x8B, 0x8F)); // (FF + 14) / 2, (FF + 16) / 2, (FF + 1F) / 2
    QCOMPARE(half.surface.alpha(), 255);
    // With no palette to move towards, the result is the starting palette, whatever the step.
    QCOMPARE(light.lerp(nullptr, 0.5), light);
}

void TestTheme::hexColorIsOpaque() {
    const QColor c = hexColor(0x3B82F6);
    QCOMPARE(c.red(), 0x3B);
    QCOMPARE(c.green(), 0x82);
    QCOMPARE(c.blue(), 0xF6);
    QCOMPARE(c.alpha(), 255);
    QCOMPARE(hexColor(0xFF000000u), QColor(0, 0, 0)); // alpha bits are not colour
}

void TestTheme::namedSettings() {
    QCOMPARE(appearanceModeFromID(u"dark"), AppearanceMode::dark);
    // Ids match by exact case, and one that doesn't match means following the system.
    QCOMPARE(appearanceModeFromID(u"Dark"), AppearanceMode::system);
    QCOMPARE(practiceFontFromName(u"heiti"), PracticeFont::heiti);
    QCOMPARE(practiceFontFromName(u"arial"), PracticeFont::kaiti);
    QCOMPARE(practiceFontLabel(PracticeFont::yuanti), QStringLiteral("圆体"));
}

void TestTheme::formatClock_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("negative") << -5.0 << "00:00";
    QTest::newRow("rounds down") << 75.4 << "01:15";
    // Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and carries into
    // 01:00, never 00:60.
    QTest::newRow("half rounds up") << 59.5 << "01:00";
    // There is no hours field; minutes simply grow past 59.
    QTest::newRow("an hour") << 3600.0 << "60:00";
    QTest::newRow("three-digit minutes") << 6000.0 << "100:00";
    QTest::newRow("not a number") << qQNaN() << "00:00";
}

void TestTheme::formatClock() {
    QFETCH(double, seconds);
    // The qualification is needed: inside the class the bare name finds the test slot, which takes
    // no arguments. QTEST fetches the expected `text` column itself.
    QTEST(keyquill::formatClock(seconds), "text");
}

void TestTheme::formatDurationShort_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("59") << 59.0 << "59 秒";
    QTest::newRow("59.4") << 59.4 << "59 秒";
    QTest::newRow("59.5") << 59.5 << "1 分钟";
    QTest::newRow("61") << 61.0 << "1 分钟";
    // Minutes are cut, not rounded: 3599 / 60 is 59.98 and shows 59, so "60 分钟" doesn't appear
    // just before the hour.
    QTest::newRow("3599") << 3599.0 << "59 分钟";
    QTest::newRow("3659") << 3659.0 << "1.0 小时";
    QTest::newRow("5400") << 5400.0 << "1.5 小时";
    QTest::newRow("a day") << 86400.0 << "24.0 小时";
    QTest::newRow("negative") << -1.0 << "0 秒";
    // Infinity is capped at 1e15 seconds before the division into hours.
    QTest::newRow("infinite") << qInf() << QString::number(1e15 / 3600, 'f', 1) + " 小时";
}

void TestTheme::formatDurationShort() {
    QFETCH(double, seconds);
    QTEST(keyquill::formatDurationShort(seconds), "text");
}

void TestTheme::formatRecordDateIsLocal() {
    const QDateTime local(QDate(2024, 5, 1), QTime(9, 5, 30));
    // The 123 microseconds lie below a millisecond and must not disturb the result; the 30 seconds
    // are dropped, not rounded up to 09:06.
    const qint64 micros = local.toMSecsSinceEpoch() * 1000 + 123;
    QCOMPARE(formatRecordDate(DateTime::fromMicros(micros)), QStringLiteral("5月1日 09:05"));
    // The same instant read as UTC shows the same local wall-clock time.
    QCOMPARE(formatRecordDate(DateTime::fromMicros(micros, true)), QStringLiteral("5月1日 09:05"));
    const QDateTime december(QDate(2023, 12, 31), QTime(23, 59));
    QCOMPARE(formatRecordDate(DateTime::fromMicros(december.toMSecsSinceEpoch() * 1000)),
             QStringLiteral("12月31日 23:59"));
}

void TestTheme::formatNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("rounded");
    QTest::newRow("whole") << 42.0 << "42";
    QTest::newRow("half rounds away from zero") << 41.5 << "42";
    QTest::newRow("negative half") << -2.5 << "-3";
    QTest::newRow("below half") << 99.49 << "99";
    QTest::newRow("not a number") << qQNaN() << "0";
    QTest::newRow("infinite is capped") << qInf() << "1000000000000000";
    QTest::newRow("minus infinite is capped") << -qInf() << "-1000000000000000";
}

void TestTheme::formatNumbers() {
    QFETCH(double, value);
    QFETCH(QString, rounded);
    // All three formatters must agree on the rounded figure, including for NaN and the capped
    // infinities; only the suffix differs.
    QCOMPARE(formatRounded(value), rounded);
    QCOMPARE(formatSpeed(value), rounded + QStringLiteral(" 字/分"));
    QCOMPARE(formatPercent(value), rounded + u'%');
}

void TestTheme::colorHelpers() {
    const QColor half(10, 20, 30, 128);
    // 0.25 * 255 = 63.75 rounds to 64. The next line reaches the same 64 from 128 * 0.5.
    QCOMPARE(withAlpha(half, 0.25).alpha(), 64); // replaces, whatever it was
    QCOMPARE(scaleAlpha(half, 0.5).alpha(), 64); // multiplies, does not replace
    QCOMPARE(withAlpha(half, 0.25).rgb(), half.rgb());

    const QColor red(255, 0, 0), blue(0, 0, 255);
    QCOMPARE(mix(red, blue, 0), red);
    QCOMPARE(mix(red, blue, 1), blue);
    QCOMPARE(mix(red, blue, -1), red); // t is clamped
    QCOMPARE(mix(red, blue, 0.5), QColor(128, 0, 128));
    // A fade to transparent keeps the hue instead of passing through grey.
    const QColor faded = mix(red, QColor(0, 0, 0, 0), 0.5);
    // Mixing the channels separately would give a red of 128 here. `rgb()` leaves the alpha out,
    // so that is checked on its own.
    QCOMPARE(faded.rgb(), red.rgb());
    QCOMPARE(faded.alpha(), 128);
}

void TestTheme::interfaceTextScaler() {
    const InterfaceTextScaler s{TextScaler{1.1}, 1.2};
    QCOMPARE(s.scale(10), 10 * 1.1 * 1.2);
    QVERIFY(qFuzzyCompare(s.textScaleFactor(), 1.32));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QVERIFY((s == InterfaceTextScaler{TextScaler{1.1}, 1.2}));
    QVERIFY(!(s == InterfaceTextScaler{TextScaler{1.0}, 1.2}));
    // Equality compares the factors as numbers, so a scaler holding NaN differs even from itself.
    const InterfaceTextScaler nan{TextScaler{}, qQNaN()};
    QVERIFY(!(nan == nan));
    // Practice content keeps the 1.1 text scale but drops the interface factor of 1.2: 10 becomes
    // 11, not 13.2.
    QCOMPARE(s.practiceContent().scale(10), 11.0);
    QVERIFY(qFuzzyCompare(InterfaceTextScaler::forGame(TextScaler{}).scale(10), 11.2));
}

// Runs without an application object, which is enough for colours, strings and numbers; a test
// that needs fonts or pixmaps can't go here.
QTEST_APPLESS_MAIN(TestTheme)
#include "tst_theme.moc"
