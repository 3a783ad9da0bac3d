/*
 * Turns the chosen mode, skin and text scale, plus the desktop's light or dark preference, into
 * one process-wide theme that views read while painting. Both apply and setSystemPrefersDark store
 * their input and go through retarget, which picks the target palette and either jumps to it or
 * starts the animation. Jumps and animation frames end in publish, which copies the state into the
 * shared ActiveTheme and emits changed(). The desktop's preference arrives asynchronously over
 * D-Bus, as the reply to one query and as change signals.
 */
#include "theme/app_theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPalette>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

namespace keyquill {

namespace {
constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* portalInterface = "org.freedesktop.portal.Settings";

// Unwraps the nested variants the settings portal answers with.
QVariant unwrap(QVariant v) {
    // Loops because a value may be wrapped more than once: a variant holding a variant holding 1
    // comes out as plain 1.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
struct ActiveTheme {
    AppPalette palette = AppPalette::from(Brightness::light, u"default");
    bool dark = false;
    double interfaceTextScale = 1.0;
};

// Built on first use, so the accessors below work before an AppTheme exists.
ActiveTheme& active() {
    static ActiveTheme theme;
    return theme;
}
} // namespace

const AppPalette& activePalette() {
    return active().palette;
}

bool isDarkTheme() {
    return active().dark;
}

double activeInterfaceTextScale() {
    return active().interfaceTextScale;
}

ColorSource paletteColor(QColor AppPalette::*role) {
    // Captures the role, not its colour, so each call sees the palette of that moment,
    // mid-transition blends included.
    return [role] { return active().palette.*role; };
}

void AppTheme::publish() {
    ActiveTheme& a = active();
    a.palette = palette_;
    a.dark = isDark();
    a.interfaceTextScale = interfaceTextScale_;
    // Emitted last, so handlers that read the active theme find all three values updated.
    Q_EMIT changed();
}

AppTheme::AppTheme(QObject* parent)
    : QObject(parent) {
    palette_ = target_ = from_ = AppPalette::from(Brightness::light, skinId_);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(transitionMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
        palette_ = from_.lerp(target_, t.toDouble());
        publish();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // Lands on the exact target; the widget palette follows before changed() goes out.
        palette_ = target_;
        publishWidgetPalette();
        publish();
    });
    watchDesktop();
    publish();
}

void AppTheme::apply(AppearanceMode mode, const QString& skinId, double interfaceTextScale) {
    const bool scaleChanged = interfaceTextScale != interfaceTextScale_;
    mode_ = mode;
    skinId_ = skinId;
    interfaceTextScale_ = interfaceTextScale;
    active().interfaceTextScale = interfaceTextScale; // text is measured with it at once
    ThemeTokens::setActiveSkinID(skinId);
    const AppPalette before = target_;
    retarget();
    // A changed target has already been published by retarget or will be by the animation's
    // frames; a change of scale alone would otherwise notify nobody.
    if (target_ == before && scaleChanged)
        publish();
}

void AppTheme::setSystemPrefersDark(bool dark) {
    if (dark == systemDark_)
        return;
    // Kept even under a fixed light or dark mode, where retarget finds the same target and
    // returns; a later switch to `system` uses it.
    systemDark_ = dark;
    retarget();
}

void AppTheme::retarget() {
    brightness_ = mode_ == AppearanceMode::dark || (mode_ == AppearanceMode::system && systemDark_)
                      ? Brightness::dark
                      : Brightness::light;
    const AppPalette next = AppPalette::from(brightness_, skinId_);
    if (next == target_)
        return;
    target_ = next;
    if (!animated_ || !qApp) {
        animation_->stop();
        palette_ = target_;
        publishWidgetPalette();
        publish();
        return;
    }
    // Starts from the colours now on screen, so a switch interrupted halfway turns without a jump.
    // The stop is needed because start() does nothing on a running animation.
    from_ = palette_;
    animation_->stop();
    animation_->start();
}

void AppTheme::publishWidgetPalette() {
    // Standard widgets (text fields, scroll bars, menus) follow the palette too.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Starts from the current palette, so roles not set here keep their colours. It takes target_,
    // not the blend, so widgets change once per transition.
    QPalette p = QApplication::palette();
    const AppPalette& a = target_;
    p.setColor(QPalette::Window, a.canvas);
    p.setColor(QPalette::WindowText, a.textPrimary);
    p.setColor(QPalette::Base, a.card);
    p.setColor(QPalette::AlternateBase, a.muted);
    p.setColor(QPalette::Text, a.textPrimary);
    p.setColor(QPalette::PlaceholderText, a.textFaint);
    p.setColor(QPalette::Button, a.muted);
    p.setColor(QPalette::ButtonText, a.textPrimary);
    p.setColor(QPalette::ToolTipBase, a.card);
    p.setColor(QPalette::ToolTipText, a.textPrimary);
    p.setColor(QPalette::Highlight, AppColors::accent());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, a.border);
    QApplication::setPalette(p);
}

void AppTheme::watchDesktop() {
    // Until the desktop answers, the platform palette's lightness is the best hint there is.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        systemDark_ = app->palette().color(QPalette::Window).lightness() < 128;

    // Connecting to the session bus waits for the bus (and, where there is none, for the
    // library's attempt to start one): it is made on a worker, and the desktop is asked once it
    // is there, so start-up never waits for the bus.
    QtConcurrent::run([] {
        return QDBusConnection::sessionBus().isConnected();
    }).then(this, [this](bool connected) {
        if (connected)
            askDesktop(QDBusConnection::sessionBus());
    });
}

void AppTheme::askDesktop(QDBusConnection bus) {
    // The freedesktop settings portal tells the desktop's colour scheme (1 = prefers dark).
    const QString service = QString::fromLatin1(portalService);
    const QString path = QString::fromLatin1(portalPath);
    const QString interface = QString::fromLatin1(portalInterface);
    // Subscribes before reading, so a change made while the query is under way is not missed.
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusMessage reply = w->reply();
        // An error or a timeout after 2000 ms leaves the earlier guess standing.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            setSystemPrefersDark(unwrap(reply.arguments().constFirst()).toUInt() == 1);
        w->deleteLater();
    });
}

void AppTheme::onPortalSettingChanged(const QString& nameSpace, const QString& key,
                                      const QDBusVariant& value) {
    // The signal covers other settings too, so everything but the colour scheme is ignored.
    if (nameSpace == u"org.freedesktop.appearance" && key == u"color-scheme")
        setSystemPrefersDark(unwrap(value.variant()).toUInt() == 1);
}

} // namespace keyquill
