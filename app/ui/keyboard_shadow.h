#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>

namespace keyquill {

// A soft shadow of a rounded rectangle of `size`: the shape filled with `color` and blurred by
// `blur`, on a pixmap `blur` larger on every side. Cached by its arguments.
QPixmap roundedShadow(QSizeF size, double radius, double blur, const QColor& color,
                      qreal devicePixelRatio);

} // namespace keyquill
