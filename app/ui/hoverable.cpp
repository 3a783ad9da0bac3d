/*
 * Eases a widget between its resting and hovered look and leaves the drawing to a painter function
 * given at construction. hoverChanged starts or turns the animation, each new value asks for a
 * repaint, and paintEvent passes the current progress from 0 to 1 to the painter. paintHoverCard
 * is a card drawing that takes such a progress value.
 */
#include "ui/hoverable.h"

#include "theme/colors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace keyquill {

Hoverable::Hoverable(QWidget* parent, Painter painter)
    : ClickableWidget(parent)
    , painter_(std::move(painter)) {}

double Hoverable::hoverProgress() const {
    // Only a running animation has a value in between; at rest the hover state alone decides, also
    // before the animation exists.
    if (animation_ && animation_->state() == QAbstractAnimation::Running)
        return animation_->currentValue().toDouble();
    return isHovered() ? 1.0 : 0.0;
}

void Hoverable::hoverChanged() {
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setDuration(hoverMs);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    // A leave without an enter changes nothing.
    if (isHovered() == easingIn_)
        return;
    easingIn_ = isHovered();
    // The direction is set before start(), which begins at the end that matches it. An animation
    // still running just turns round from where it is, so a quick leave doesn't jump.
    animation_->setDirection(easingIn_ ? QAbstractAnimation::Forward
                                       : QAbstractAnimation::Backward);
    if (animation_->state() != QAbstractAnimation::Running)
        animation_->start();
}

void Hoverable::paintEvent(QPaintEvent*) {
    if (!painter_)
        return;
    QPainter p(this);
    painter_(p, QRectF(rect()), hoverProgress());
}

void paintHoverCard(QPainter& painter, const QRectF& body, double radius, double hover,
                    const QColor& borderTint, double borderOpacity) {
    if (hover > 0) {
        // A wider, darker halo under the card's own shadow.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Four shapes, each one unit larger all round, overlap into a soft edge. The alpha is cut
        // to a whole number: at hover 0.5 it is int(3.5) = 3 for each.
        for (int i = 0; i < 4; ++i) {
            painter.setBrush(QColor(0, 0, 0, int(7 * hover)));
            painter.drawRoundedRect(body.adjusted(-i, 4 - i, i, 6 + i), radius + i, radius + i);
        }
        painter.restore();
    }
    paintCard(painter, body, radius);
    if (hover > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(scaleAlpha(borderTint, borderOpacity * hover), 1));
        // The half-unit inset keeps the one-unit pen within the body's edge; painted after the
        // card, the tint lies over its border.
        painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.restore();
    }
}

} // namespace keyquill
