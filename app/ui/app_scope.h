#pragma once

class QWidget;

namespace keyquill {

class AppStore;

// A view that re-reads the store when it changes.
class Refreshable {
public:
    virtual ~Refreshable() = default;
    virtual void refresh() = 0;
};

// The one way a view reaches the store. The application root installs the store on itself;
// `of` finds it from any widget below the root and subscribes the widget, when it is
// Refreshable, to the store's notifications (once per widget, for the widget's lifetime).
class AppScope final {
public:
    static void install(QWidget* root, AppStore* store);
    static AppStore& of(QWidget* widget);
    static AppStore* maybeOf(QWidget* widget);
};

} // namespace keyquill
