#include "theme/text_styles.h"

#include "theme/app_theme.h"
#include "theme/text_scaler.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>
#include <vector>

namespace keyquill {

namespace {
const QStringList& sansFamilies() {
    static const QStringList families = {
        QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Segoe UI"), QStringLiteral("Arial")};
    return families;
}
const QStringList& monoFamilies() {
    static const QStringList families = {
        QStringLiteral("Menlo"),       QStringLiteral("SF Mono"),
        QStringLiteral("Menlo"),       QStringLiteral("Consolas"),
        QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")};
    return families;
}
QStringList practiceFamilies(PracticeFont font) {
    switch (font) {
    case PracticeFont::kaiti:
        return {"Kaiti SC",      "STKaiti",          "KaiTi", "KaiTi_GB2312", "BiauKai",
                "AR PL UKai CN", "Noto Serif CJK SC"};
    case PracticeFont::songti:
        return {"Songti SC", "STSong", "SimSun", "Songti TC", "Noto Serif CJK SC"};
    case PracticeFont::heiti:
        return {"PingFang SC", "Heiti SC", "Microsoft YaHei", "Noto Sans CJK SC"};
    case PracticeFont::yuanti:
        return {"Yuanti SC", "STYuanti", "YouYuan", "Noto Sans CJK SC"};
    }
    return {};
}

// Sizes are logical pixels; QFont takes fractional sizes only in points.
double pointsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}
} // namespace

QFont fontAtPixelSize(const QStringList& families, double pixels) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(std::max(1.0, pixels * pointsPerPixel()));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {
// The styles are asked for on every paint. A new QFont looks its font engine up again (family
// substitution, the font database), while copies of one QFont share the engine found first: so
// each style is made once and handed out as a copy.
QFont scaledText(double size, double scale, QFont::Weight weight, double letterSpacing, bool mono) {
    struct Key {
        double pixels, pointsPerPixel, letterSpacing;
        int weight;
        bool mono;
        bool operator==(const Key&) const = default;
    };
    const Key key{size * 1.15 * scale, pointsPerPixel(), letterSpacing, int(weight), mono};
    thread_local std::vector<std::pair<Key, QFont>> made;
    for (const auto& [k, font] : made)
        if (k == key)
            return font;
    QFont font = fontAtPixelSize(mono ? monoFamilies() : sansFamilies(), key.pixels);
    font.setWeight(weight);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    if (made.size() >= 256) // text sizes change rarely; a bound all the same
        made.clear();
    made.emplace_back(key, font);
    return font;
}
} // namespace

QFont appText(double size, QFont::Weight weight, double letterSpacing, bool mono) {
    return scaledText(size, activeInterfaceTextScale(), weight, letterSpacing, mono);
}

QFont gameText(double size, QFont::Weight weight, double letterSpacing, bool mono) {
    return scaledText(size, activeInterfaceTextScale() * InterfaceTextScaler::gameFactor, weight,
                      letterSpacing, mono);
}

QFont kaiText(PracticeFont practiceFont, double size, QFont::Weight weight) {
    QFont font = fontAtPixelSize(practiceFamilies(practiceFont), size);
    font.setWeight(weight);
    return font;
}

QFont practiceLatinText(double size, QFont::Weight weight) {
    QFont font = fontAtPixelSize(sansFamilies(), size);
    font.setWeight(weight);
    return font;
}

QFont handText(double size) {
    QFont font = fontAtPixelSize({QStringLiteral("Andika"), QStringLiteral("Arial"),
                                  QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")},
                                 size);
    font.setItalic(true);
    return font;
}

void installApplicationFont() {
    QGuiApplication::setFont(fontAtPixelSize(sansFamilies(), 13 * 1.15));
}

} // namespace keyquill
