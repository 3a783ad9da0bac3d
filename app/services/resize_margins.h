#pragma once

#include <QPointF>
#include <QSize>
#include <Qt>

namespace keyquill {

// Where the border of a frameless window can be grabbed to resize it: a band `edge` pixels
// wide inside each side, in which the first `corner` pixels from either end of a side resize
// the corner (both of its sides). Positions are in the window's own coordinates.
struct ResizeMargins {
    int edge = 6;
    int corner = 14;

    // The sides a press at `position` resizes: none inside the bands, outside the window, and
    // always none while the window is maximised or full screen (such a window has no margins).
    Qt::Edges edgesAt(QPointF position, QSize windowSize, Qt::WindowStates states) const;
};

// The pointer shape over a margin that resizes `edges`; the arrow for no edges.
Qt::CursorShape resizeCursorFor(Qt::Edges edges);

} // namespace keyquill
