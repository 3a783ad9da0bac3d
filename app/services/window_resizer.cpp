#include "services/window_resizer.h"

#include <QMouseEvent>
#include <QWindow>

namespace keyquill {

WindowResizer::WindowResizer(QWindow* window, ResizeMargins margins, ContentKeeps contentKeeps)
    : QObject(window)
    , window_(window)
    , margins_(margins)
    , contentKeeps_(std::move(contentKeeps)) {
    window_->installEventFilter(this);
    // Maximised or full screen it has no margins; back to normal, the pointer has to move first.
    connect(window_, &QWindow::windowStateChanged, this, [this] { hover({}); });
}

Qt::Edges WindowResizer::edgesAt(QPointF position) const {
    const Qt::Edges edges = margins_.edgesAt(position, window_->size(), window_->windowStates());
    if (edges && contentKeeps_ && contentKeeps_(position))
        return {};
    return edges;
}

void WindowResizer::hover(Qt::Edges edges) {
    if (edges == hovered_)
        return;
    if (!hovered_)
        contentCursor_ = window_->cursor();
    hovered_ = edges;
    window_->setCursor(edges ? QCursor(resizeCursorFor(edges)) : contentCursor_);
}

// The content sets the window's cursor when the pointer passes from one widget to another,
// which can happen inside a margin: that cursor is the content's new one, and the margin's
// shows again.
void WindowResizer::keepResizeCursor() {
    recheckPending_ = false;
    if (!hovered_)
        return;
    const Qt::CursorShape shape = resizeCursorFor(hovered_);
    if (window_->cursor().shape() == shape)
        return;
    contentCursor_ = window_->cursor();
    window_->setCursor(shape);
}

bool WindowResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() != Qt::NoButton)
            return false; // a drag goes to whoever took the press
        hover(edgesAt(mouse->position()));
        if (hovered_ && !recheckPending_) {
            recheckPending_ = true; // once the content has seen this move
            QMetaObject::invokeMethod(this, &WindowResizer::keepResizeCursor, Qt::QueuedConnection);
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges =
            mouse->button() == Qt::LeftButton ? edgesAt(mouse->position()) : Qt::Edges();
        resizing_ = edges && window_->startSystemResize(edges);
        return resizing_;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double click already went to the window manager.
        return resizing_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::Leave:
    case QEvent::Hide:
        hover({});
        return false;
    default:
        return false;
    }
}

} // namespace keyquill
