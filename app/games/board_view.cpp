#include "games/board_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace keyquill {

BoardView::BoardView(QWidget* parent)
    : QWidget(parent) {
    // A picture only: the pointer goes to the game screen around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool BoardView::event(QEvent* event) {
    // The backdrop first, then the board's own paintEvent over it.
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        p.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        if (backdrop_)
            backdrop_(p);
        else
            p.fillRect(rect(), QColor::fromRgba(0xFF0B1226));
    }
    return QWidget::event(event);
}

} // namespace keyquill
