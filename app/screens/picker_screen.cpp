/*
 * Shows one placeholder page filling the widget; the practice mode acts only through the route
 * built from it, which supplies the title.
 */
#include "screens/picker_screen.h"

#include "screens/root_shell.h"

#include <QVBoxLayout>

namespace keyquill {

PickerScreen::PickerScreen(PracticeMode mode, std::function<void(const AppRoute&)> navigate, QWidget* parent, std::function<QWidget*(QWidget* parent)> chineseBody)
    : QWidget(parent) {
    (void)navigate, (void)chineseBody;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makePlaceholderScreen(titleForRoute(PickerRoute{mode}), this));
}

} // namespace keyquill
