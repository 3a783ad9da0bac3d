/*
 * Shows one placeholder page filling the widget, with its title looked up from the home route
 * instead of written out here.
 */
#include "screens/home_screen.h"

#include "screens/root_shell.h"

#include <QVBoxLayout>

namespace keyquill {

HomeScreen::HomeScreen(std::function<void(const AppRoute&)> navigate, QWidget* parent)
    : QWidget(parent) {
    (void)navigate;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makePlaceholderScreen(titleForRoute(HomeRoute{}), this));
}

} // namespace keyquill
