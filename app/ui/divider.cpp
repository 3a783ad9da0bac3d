/*
 * Draws a thin line whose thickness is fixed at 1 while its length expands with the layout; the
 * colour is read from the active palette at each paint.
 */
#include "ui/divider.h"

#include "theme/app_theme.h"
#include "theme/colors.h"

#include <QPainter>

namespace keyquill {

Divider::Divider(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent)
    , orientation_(orientation) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::setStrength(double strength) {
    strength_ = strength;
    update();
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor line = scaleAlpha(activePalette().border, strength_);
    if (orientation_ == Qt::Horizontal)
        p.fillRect(rect(), line);
    else
        p.fillRect(QRectF(0, height() * 0.15, 1, height() * 0.7), line);
}

} // namespace keyquill
