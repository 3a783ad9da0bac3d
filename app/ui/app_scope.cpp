/*
 * Finds the store for a widget and keeps that widget up to date. A lookup climbs the parent chain
 * to the nearest widget carrying the store property, then falls back to the pointer that install
 * also set. On the way out it connects a Refreshable widget to the store's change signal.
 */
#include "ui/app_scope.h"

#include "store/app_store.h"

#include <QPointer>
#include <QWidget>

namespace keyquill {

namespace {
constexpr const char* storeProperty = "keyquill.store";
constexpr const char* subscribedProperty = "keyquill.subscribed";

// The store of the process, for widgets that are not (yet) inside the root.
QPointer<AppStore>& processStore() {
    static QPointer<AppStore> store;
    return store;
}
} // namespace

void AppScope::install(QWidget* root, AppStore* store) {
    root->setProperty(storeProperty, QVariant::fromValue(static_cast<QObject*>(store)));
    processStore() = store;
}

AppStore* AppScope::maybeOf(QWidget* widget) {
    AppStore* store = nullptr;
    for (QWidget* w = widget; w && !store; w = w->parentWidget())
        store = qobject_cast<AppStore*>(w->property(storeProperty).value<QObject*>());
    if (!store)
        store = processStore();
    // The flag is a property on the widget, so repeated lookups connect once. The widget is the
    // connection's context, so Qt drops the connection with it.
    if (store && widget && !widget->property(subscribedProperty).toBool()) {
        if (auto* refreshable = dynamic_cast<Refreshable*>(widget)) {
            widget->setProperty(subscribedProperty, true);
            QObject::connect(store, &AppStore::changed, widget,
                             [refreshable] { refreshable->refresh(); });
        }
    }
    return store;
}

AppStore& AppScope::of(QWidget* widget) {
    AppStore* store = maybeOf(widget);
    Q_ASSERT_X(store, "AppScope::of", "no store installed above this widget");
    return *store;
}

} // namespace keyquill
