#pragma once

#include "models/appearance_mode.h"
#include "theme/colors.h"
#include "theme/tokens.h"

#include <QObject>
#include <QString>

class QDBusConnection;
class QDBusVariant;
class QVariantAnimation;

namespace keyquill {

// What the interface is drawn with right now: the palette, whether it is dark, and the interface
// text scale. Global and read-only for views, which read them when they paint; only the
// application's AppTheme changes them. Before there is one: the light default palette at scale 1.
const AppPalette& activePalette();
bool isDarkTheme();
double activeInterfaceTextScale();
// A role of the active palette, read when painting.
ColorSource paletteColor(QColor AppPalette::*role);

// The theme the interface is drawn with right now: brightness, skin, the palette (animated
// over 200 ms when the brightness or the skin changes) and the interface text scale. The
// application root owns the one the program runs with and turns the settings into it; what it
// decides becomes the active palette above. UI thread only.
class AppTheme final : public QObject {
    Q_OBJECT
public:
    explicit AppTheme(QObject* parent = nullptr);

    // Applies the settings; also follows the desktop's light/dark preference for `system`.
    void apply(AppearanceMode mode, const QString& skinId, double interfaceTextScale);

    Brightness brightness() const { return brightness_; }
    bool isDark() const { return brightness_ == Brightness::dark; }
    const AppPalette& palette() const { return palette_; }
    double interfaceTextScale() const { return interfaceTextScale_; }
    AppearanceMode appearanceMode() const { return mode_; }

    // The desktop's preference, as last reported.
    bool systemPrefersDark() const { return systemDark_; }
    void setSystemPrefersDark(bool dark);

    // Screenshots and tests switch the transition off to see the final palette at once.
    void setAnimated(bool on) { animated_ = on; }
    static constexpr int transitionMs = 200;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    // The settings portal's change signal (its D-Bus signature needs a named slot).
    void onPortalSettingChanged(const QString& nameSpace, const QString& key,
                                const QDBusVariant& value);

private:
    void retarget();
    // Makes the current state the active one and notifies.
    void publish();
    void watchDesktop();
    void askDesktop(QDBusConnection bus); // once the session bus is connected
    void publishWidgetPalette();

    AppearanceMode mode_ = AppearanceMode::system;
    QString skinId_ = QStringLiteral("default");
    double interfaceTextScale_ = 1.0;
    bool systemDark_ = false;
    bool animated_ = true;
    Brightness brightness_ = Brightness::light;
    AppPalette palette_;
    AppPalette from_;
    AppPalette target_;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace keyquill
