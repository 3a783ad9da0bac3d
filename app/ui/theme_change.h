#pragma once

#include <QEvent>

class QWidget;

namespace keyquill {

class AppStore;
class AppTheme;

// The event a root widget sends to every widget below it after its theme changed (a step of
// the palette transition, another skin, another interface text size), as Qt itself passes
// palette and font changes down. Painted views need nothing: they read the active palette when
// they paint, and the root repaints. Widgets that keep what the theme decided (a label's font
// and colours, a style sheet, a cached picture, a size that follows the text) handle it.
QEvent::Type themeChangeEventType();

// Makes `root` follow `theme`: on every change it repaints `root`, sends the theme-change event
// to it and to every widget below it, and repaints the top-level windows among them (dialogs,
// menus), which the root's repaint does not reach.
void followTheme(const AppTheme& theme, QWidget* root);

// What the application root does with the store's settings: turns the appearance, the skin and
// the interface text size into `theme`; when the text size changed, every widget below `root`
// measures again.
void applyAppearance(AppTheme& theme, const AppStore& store, QWidget* root);

} // namespace keyquill
