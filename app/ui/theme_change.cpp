/*
 * Feeds the stored appearance settings into the theme, and passes each theme change down a widget
 * tree as one custom event sent straight to every widget.
 */
#include "ui/theme_change.h"

#include "store/app_store.h"
#include "theme/app_theme.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace keyquill {

QEvent::Type themeChangeEventType() {
    // Registered on the first call; the static keeps that number, so senders and handlers compare
    // the same type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void followTheme(const AppTheme& theme, QWidget* root) {
    QObject::connect(&theme, &AppTheme::changed, root, [root] {
        root->update();
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (const QPointer<QWidget> w : widgets) {
            if (!w) // an earlier handler deleted it
                continue;
            QEvent event(themeChangeEventType());
            QCoreApplication::sendEvent(w, &event);
            // Tested again because the handler may have deleted w itself.
            if (w && w->isWindow())
                w->update();
        }
    });
}

void applyAppearance(AppTheme& theme, const AppStore& store, QWidget* root) {
    // Read before apply(), while the previous scale is still there to compare with.
    const double scale = activeInterfaceTextScale();
    theme.apply(store.appearanceModeOption(), store.skinId(), store.interfaceTextScale());
    if (scale != store.interfaceTextScale()) {
        for (QWidget* w : root->findChildren<QWidget*>())
            w->updateGeometry();
    }
}

} // namespace keyquill
