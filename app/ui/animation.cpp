/*
 * Eases widget values over time: newAnimation ties a step callback to an animation but sets no
 * range, so it has to be started through animateTo, which sets both ends.
 */
#include "ui/animation.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

namespace keyquill {

QVariantAnimation* newAnimation(QObject* owner, int ms, std::function<void(double)> step) {
    auto* a = new QVariantAnimation(owner);
    a->setDuration(ms);
    a->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner,
                     [step = std::move(step)](const QVariant& v) { step(v.toDouble()); });
    return a;
}

void animateTo(QVariantAnimation* animation, QWidget* widget, double from, double to,
               const std::function<void(double)>& jump) {
    animation->stop();
    // The end value arrives through jump here, so jump must store it.
    if (!widget->isVisible() || from == to) {
        jump(to);
        return;
    }
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

} // namespace keyquill
