/*
 * Tells whether a point in a window lies on the handle of a scroll bar. It finds the top-level
 * widget behind the window, takes the child under the point and asks the style which part of the
 * bar was hit.
 */
#include "shell/margin_content.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWidget>
#include <QWindow>

namespace keyquill {

bool contentKeepsPointer(QWindow* window, QPointF position) {
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            top = w;
    auto* bar = top ? qobject_cast<QScrollBar*>(top->childAt(position.toPoint())) : nullptr;
    if (!bar)
        return false;
    QStyleOptionSlider option;
    // QScrollBar's own initStyleOption is protected, so the option is filled by hand from the
    // bar's current state. The style works out the handle's place from these values.
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QPoint inBar = bar->mapFrom(top, position.toPoint());
    // Only the handle counts; the groove and the arrow buttons give false.
    return bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, inBar, bar) ==
           QStyle::SC_ScrollBarSlider;
}

} // namespace keyquill
