#pragma once

#include <QColor>

#include <functional>

namespace keyquill {

// A colour read when painting, so a skin change recolours what was built before it:
// `&AppColors::teal`, `paletteColor(&AppPalette::textFaint)` (app_theme.h), or a fixed colour.
using ColorSource = std::function<QColor()>;
inline ColorSource fixedColor(QColor c) {
    return [c] { return c; };
}

// Colour arithmetic shared by the palette's transition and every view that paints.

// `color` with its alpha set to `alpha` (0 … 1), whatever it was.
QColor withAlpha(QColor color, double alpha);

// `color` with its alpha multiplied by `factor` (0 … 1): a translucent colour stays
// proportionally translucent.
QColor scaleAlpha(QColor color, double factor);

// The colour `t` of the way from `from` to `to` (t clamped to 0 … 1; 0 and 1 give the ends
// exactly), channel by channel in 8-bit steps rounded to the nearest. A fully transparent end
// takes the other end's hue, so a fade to transparent keeps its colour instead of turning grey.
QColor mix(const QColor& from, const QColor& to, double t);

} // namespace keyquill
