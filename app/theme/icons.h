#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace keyquill {

// The path of a shipped asset ("images/app_logo.png", "icons/x.svg", ...).
QString assetPath(const QString& relative);

// An icon of the shipped set (the file name under assets/icons, without ".svg"), tinted with
// `color`, `size` logical pixels square, for a device pixel ratio. Cached.
QPixmap iconPixmap(const QString& name, double size, const QColor& color, qreal devicePixelRatio);

// Draws the icon centred in `rect` at `size`, sharp on the painter's device.
void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, double size,
               const QColor& color);

// The logo image, `size` logical pixels square with rounded corners of `radius`. Cached.
QPixmap logoPixmap(double size, double radius, qreal devicePixelRatio);

} // namespace keyquill
