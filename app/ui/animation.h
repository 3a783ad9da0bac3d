#pragma once

#include <functional>

class QObject;
class QVariantAnimation;
class QWidget;

namespace keyquill {

// A 0 … 1 animation of `ms` milliseconds with an ease-out curve, owned by `owner`; every step
// calls `step` with the current value.
QVariantAnimation* newAnimation(QObject* owner, int ms, std::function<void(double)> step);

// Runs `animation` from `from` to `to`, or jumps there at once (calling `jump`) when the widget
// is not on screen or there is nowhere to go.
void animateTo(QVariantAnimation* animation, QWidget* widget, double from, double to,
               const std::function<void(double)>& jump);

} // namespace keyquill
