#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace keyquill {

// The soft shadow under a rounded rectangle: the shape moved down by `drop`, filled with
// `color` and blurred so that it fades out over about `blur` units beyond its edge.
struct SoftShadow {
    double radius; // the shape's corner radius
    double blur;
    double drop;
    QColor color; // as it shows where the shadow is full
};

// Paints `shadow` under the rounded rectangle `body` (the shadow only, not the shape). It is
// drawn from a nine-slice tile cached per radius, blur, colour and pixel ratio, so a shadow of
// any size costs nine small pixmap draws; a small one (a key cap's) is kept whole per size and
// costs one. With `coveredByBody` the caller paints the shape opaque over it (a card): the
// middle slice, which the shape then hides, is not drawn where it lies wholly under the shape.
void paintSoftShadow(QPainter& painter, const QRectF& body, const SoftShadow& shadow,
                     bool coveredByBody = false);

} // namespace keyquill
