#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace keyquill {

// An opaque colour from 0xRRGGBB.
QColor hexColor(quint32 rgb);

enum class Brightness { light, dark };

// The named colours of a skin.
struct SkinPrimitives {
    QColor accent, indigo, teal, orange, pink, green, red, yellow;
};

// Shapes of a skin, in logical pixels.
struct SkinMetrics {
    double cardRadius = 0;    // cards
    double controlRadius = 0; // list items, choice chips, segmented controls
    double cardPadding = 0;   // inner padding of settings cards
};

// The eight role colours of one brightness of a skin.
struct ThemeSemantic {
    QColor canvas, surface, card, muted, border, textPrimary, textSecondary, textFaint;
};

struct ThemeSkin {
    QString id;
    QString name;
    QString description;
    SkinPrimitives primitives;
    SkinMetrics metrics;
    ThemeSemantic light;
    ThemeSemantic dark;
};

// The skins and the active one. Global, read-only for views; the application root sets the
// active id from the settings on every rebuild. UI thread only.
class ThemeTokens final {
public:
    static const QString& activeSkinID();
    static void setActiveSkinID(const QString& id);

    static const std::vector<ThemeSkin>& skins(); // "default", then "cute"
    // Unknown ids resolve to "default".
    static const ThemeSkin& skin(QStringView id);
    static const ThemeSemantic& semantic(Brightness brightness, QStringView id);

    static const ThemeSkin& activeSkin() { return skin(activeSkinID()); }
    static const SkinPrimitives& activePrimitives() { return activeSkin().primitives; }
    static const SkinMetrics& activeMetrics() { return activeSkin().metrics; }
};

// The primitives of the active skin, read at every use.
struct AppColors final {
    static QColor accent() { return ThemeTokens::activePrimitives().accent; }
    static QColor indigo() { return ThemeTokens::activePrimitives().indigo; }
    static QColor teal() { return ThemeTokens::activePrimitives().teal; }
    static QColor orange() { return ThemeTokens::activePrimitives().orange; }
    static QColor pink() { return ThemeTokens::activePrimitives().pink; }
    static QColor green() { return ThemeTokens::activePrimitives().green; }
    static QColor red() { return ThemeTokens::activePrimitives().red; }
    static QColor yellow() { return ThemeTokens::activePrimitives().yellow; }
};

// The role colours of the current theme.
struct AppPalette {
    QColor canvas, surface, card, muted, border, textPrimary, textSecondary, textFaint;

    static AppPalette from(Brightness brightness, QStringView skinId);
    // Each colour interpolated linearly towards `other`'s by t (0 gives this palette, 1 other).
    AppPalette lerp(const AppPalette& other, double t) const;
    // The theme animation may hold no target palette: then this one stays.
    AppPalette lerp(const AppPalette* other, double t) const {
        return other ? lerp(*other, t) : *this;
    }

    friend bool operator==(const AppPalette&, const AppPalette&) = default;
};

} // namespace keyquill
