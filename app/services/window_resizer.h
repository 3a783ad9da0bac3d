#pragma once

#include "services/resize_margins.h"

#include <QCursor>
#include <QObject>

#include <functional>

class QWindow;

namespace keyquill {

// Lets the user resize a frameless window by its border, as a system frame would. It watches
// the window's own events (an event filter on the QWindow, ahead of the widgets):
// - hovering a margin (`ResizeMargins`) with no button down shows the matching resize cursor,
//   even when the content under it sets its own (the content still gets the move, so its
//   hover ends as usual). Leaving the margin, the window or the normal state puts back the
//   content's cursor;
// - a left press in a margin hands the resize to the window manager
//   (`QWindow::startSystemResize`), which keeps the window's minimum size. When the window
//   system cannot do it, the press goes on to the content;
// - everything else goes on untouched: presses inside, and drags begun in the content even when
//   they cross a margin.
// A maximised or full-screen window has no margins, and a point the content keeps (`ContentKeeps`
// answers true: say, a scroll bar's handle along the window's side) is not one. It belongs to
// the window (its parent) and ends with it.
class WindowResizer final : public QObject {
    Q_OBJECT
public:
    // Whether the content keeps the pointer at a position (in the window's coordinates) that
    // lies in a margin.
    using ContentKeeps = std::function<bool(QPointF position)>;

    explicit WindowResizer(QWindow* window, ResizeMargins margins = {},
                           ContentKeeps contentKeeps = {});

    // The sides under the pointer while it hovers a margin; none otherwise.
    Qt::Edges hoveredEdges() const { return hovered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges edgesAt(QPointF position) const;
    void hover(Qt::Edges edges);
    void keepResizeCursor();

    QWindow* window_;
    ResizeMargins margins_;
    ContentKeeps contentKeeps_;
    Qt::Edges hovered_;
    bool resizing_ = false; // the last press went to the window manager
    bool recheckPending_ = false;
    QCursor contentCursor_;
};

} // namespace keyquill
