/*
 * Small colour helpers that return a new colour and keep alpha and blended channels within range.
 */
#include "theme/colors.h"

#include <algorithm>
#include <cmath>

namespace keyquill {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor scaleAlpha(QColor color, double factor) {
    color.setAlphaF(float(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

QColor mix(const QColor& from, const QColor& to, double t) {
    // Written as a negation so that a NaN `t` also gives `from`.
    if (!(t > 0))
        return from;
    if (t >= 1)
        return to;
    const QColor a = from.alpha() == 0 ? withAlpha(to, 0) : from.toRgb();
    const QColor b = to.alpha() == 0 ? withAlpha(from, 0) : to.toRgb();
    // Signed arithmetic lets a channel fall: 200 to 100 at 0.25 gives 175.
    const auto channel = [t](int x, int y) {
        return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()), channel(a.alpha(), b.alpha()));
}

} // namespace keyquill
