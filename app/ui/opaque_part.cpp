/*
 * Hands a child widget's repaints to a stored function, shifting painter and region by the child's
 * position.
 */
#include "ui/opaque_part.h"

#include <QPaintEvent>
#include <QPainter>

namespace keyquill {

OpaquePart::OpaquePart(QWidget* parent, Paint paint)
    : QWidget(parent)
    , paint_(std::move(paint)) {
    // Qt then erases nothing beforehand, so pixels `paint_` skips keep old content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void OpaquePart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.translate(-pos());
    paint_(painter, event->region().translated(pos()));
}

} // namespace keyquill
