/*
 * Holds the built-in skins and the active skin id, and derives palettes from them. A lookup runs
 * from AppPalette::from() through semantic() to skin(), which searches a list built on first use.
 * The active id is separate state: these lookups use the id they are passed, so setting it alone
 * changes no palette already made.
 */
#include "theme/tokens.h"

#include "theme/colors.h"

#include <algorithm>
#include <cmath>

namespace keyquill {

QColor hexColor(quint32 rgb) {
    // Drops the top byte and forces full opacity: 0x3B82F6 becomes 0xFF3B82F6.
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

namespace {

// Unlike hexColor(), takes alpha from the top byte, so a value written without it would be fully
// transparent.
QColor argb(quint32 value) {
    return QColor::fromRgba(QRgb(value));
}

std::vector<ThemeSkin> makeSkins() {
    std::vector<ThemeSkin> skins;
    // Values are positional and must follow ThemeSkin's member order. This entry stays first
    // because skin() falls back to the front of the list.
    skins.push_back(ThemeSkin{
        QStringLiteral("default"),
        QStringLiteral("经典蓝"),
        QStringLiteral("中性冷调，长时间练习不硌眼"),
        {argb(0xFF2F6BFF), argb(0xFF6C5CE7), argb(0xFF14B8A6), argb(0xFFF59E0B), argb(0xFFEC4899),
         argb(0xFF22C55E), argb(0xFFEF4444), argb(0xFFFFD166)},
        {18, 10, 20},
        {argb(0xFFF3F5FA), argb(0xFFFFFFFF), argb(0xFFFFFFFF), argb(0xFFF6F8FC), argb(0xFFE4E8F2),
         argb(0xFF141821), argb(0xFF6B7280), argb(0xFF9AA1B0)},
        {argb(0xFF0E1016), argb(0xFF14161F), argb(0xFF1A1D27), argb(0xFF212532), argb(0xFF2A2E3C),
         argb(0xFFF2F4F8), argb(0xFF98A0B3), argb(0xFF646C7E)},
    });
    skins.push_back(ThemeSkin{
        QStringLiteral("cute"),
        QStringLiteral("可爱风"),
        QStringLiteral("天空蓝配奶油黄，圆角更软，像贴纸本"),
        {argb(0xFF459DE9), argb(0xFF9B8CEE), argb(0xFF5ECFC1), argb(0xFFF7B267), argb(0xFFF79AB8),
         argb(0xFF3FBE86), argb(0xFFE8697D), argb(0xFFFFD37E)},
        {24, 14, 20},
        {argb(0xFFF1F9FE), argb(0xFFFFFFFF), argb(0xFFFFFFFF), argb(0xFFE7F4FD), argb(0xFFDBECF8),
         argb(0xFF2E4157), argb(0xFF7890A4), argb(0xFFA6BACA)},
        {argb(0xFF0F1824), argb(0xFF152031), argb(0xFF1A2637), argb(0xFF21303F), argb(0xFF2C3D4E),
         argb(0xFFEAF4FC), argb(0xFF9CB2C4), argb(0xFF6A8093)},
    });
    return skins;
}

QString& activeId() {
    static QString id = QStringLiteral("default");
    return id;
}

} // namespace

const QString& ThemeTokens::activeSkinID() {
    return activeId();
}

void ThemeTokens::setActiveSkinID(const QString& id) {
    // Stored unchecked; an unknown id is only resolved when it is passed to skin().
    activeId() = id;
}

const std::vector<ThemeSkin>& ThemeTokens::skins() {
    // Never modified after construction, so references handed out by skin() and semantic() stay
    // valid.
    static const std::vector<ThemeSkin> all = makeSkins();
    return all;
}

const ThemeSkin& ThemeTokens::skin(QStringView id) {
    const auto& all = skins();
    for (const ThemeSkin& s : all)
        if (s.id == id)
            return s;
    // An unknown or empty id gets the first skin; this needs a list that is never empty.
    return all.front();
}

const ThemeSemantic& ThemeTokens::semantic(Brightness brightness, QStringView id) {
    const ThemeSkin& s = skin(id);
    return brightness == Brightness::dark ? s.dark : s.light;
}

AppPalette AppPalette::from(Brightness brightness, QStringView skinId) {
    const ThemeSemantic& s = ThemeTokens::semantic(brightness, skinId);
    return AppPalette{s.canvas, s.surface,     s.card,          s.muted,
                      s.border, s.textPrimary, s.textSecondary, s.textFaint};
}

AppPalette AppPalette::lerp(const AppPalette& o, double t) const {
    // mix() returns its ends unchanged, so at `t` = 1 the result equals `o` and a transition lands
    // exactly on its target.
    return AppPalette{mix(canvas, o.canvas, t),
                      mix(surface, o.surface, t),
                      mix(card, o.card, t),
                      mix(muted, o.muted, t),
                      mix(border, o.border, t),
                      mix(textPrimary, o.textPrimary, t),
                      mix(textSecondary, o.textSecondary, t),
                      mix(textFaint, o.textFaint, t)};
}

} // namespace keyquill
