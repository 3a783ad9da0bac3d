/*
 * Maps a pointer position to the window sides a drag there would resize, and such a set of sides,
 * empty or not, to a cursor shape.
 */
#include "services/resize_margins.h"

namespace keyquill {

Qt::Edges ResizeMargins::edgesAt(QPointF position, QSize windowSize,
                                 Qt::WindowStates states) const {
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    const double x = position.x(), y = position.y();
    const double width = windowSize.width(), height = windowSize.height();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};

    // A side whose band holds the position; in a window narrower than two bands the nearer one.
    const auto side = [](double at, double length, int band, Qt::Edge low, Qt::Edge high) {
        // Splitting at the middle stops opposite sides from both matching when bands overlap: with
        // length 8 and band 6, 3 gives the low side and 5 the high one.
        const bool nearLow = at < length / 2;
        if (nearLow && at < band)
            return Qt::Edges(low);
        if (!nearLow && at >= length - band)
            return Qt::Edges(high);
        return Qt::Edges();
    };
    const Qt::Edges horizontal = side(x, width, edge, Qt::LeftEdge, Qt::RightEdge);
    const Qt::Edges vertical = side(y, height, edge, Qt::TopEdge, Qt::BottomEdge);
    if (!horizontal && !vertical)
        return {};
    // In a side's band, the stretch near either end resizes the corner as well.
    const int reach = qMax(edge, corner);
    // With the default sizes, (3, 10) in a large window hits only the left band, then 10 < 14 adds
    // the top; (10, 10) has already returned no edges.
    return horizontal | vertical |
           (horizontal ? side(y, height, reach, Qt::TopEdge, Qt::BottomEdge)
                       : side(x, width, reach, Qt::LeftEdge, Qt::RightEdge));
}

Qt::CursorShape resizeCursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right share the falling diagonal; the other two corners share the
        // rising one.
        const bool falling = bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace keyquill
