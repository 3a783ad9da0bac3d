#pragma once

#include <QPointF>

class QWindow;

namespace keyquill {

// What the content keeps in the main window's resize margins: the handle of a scroll bar that
// runs along the window's side lies within the margin, and there the pointer stays the content's
// so that the handle can still be dragged. `position` is in `window`'s coordinates; false for a
// window that is not a widget's.
bool contentKeepsPointer(QWindow* window, QPointF position);

} // namespace keyquill
