/*
 * Stacks a placeholder heading above the update card in one column and passes the update
 * controller on to that card.
 */
#include "screens/settings_screen.h"

#include "screens/root_shell.h"
#include "widgets/app_update_card.h"

#include <QVBoxLayout>

namespace keyquill {

SettingsScreen::SettingsScreen(UpdateController& updates, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 20, 20);
    auto* heading = makePlaceholderScreen(titleForRoute(SettingsRoute{}), this);
    // A fixed vertical policy holds the heading at its size hint, leaving spare height to the
    // stretch below.
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(heading);
    auto* cards = new QVBoxLayout;
    cards->setContentsMargins(28, 0, 0, 0);
    cards->addWidget(new AppUpdateCard(updates, this));
    column->addLayout(cards);
    column->addStretch(1);
}

} // namespace keyquill
