/*
 * Shows one placeholder page under a fixed title, stretched to the widget's edges by a column
 * layout with no margins.
 */
#include "screens/chinese_library_screen.h"

#include "screens/root_shell.h"

#include <QVBoxLayout>

namespace keyquill {

ChineseLibraryScreen::ChineseLibraryScreen(std::function<void(const AppRoute&)> navigate, QWidget* parent)
    : QWidget(parent) {
    (void)navigate;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makePlaceholderScreen(QStringLiteral("中文课程库"), this));
}

} // namespace keyquill
