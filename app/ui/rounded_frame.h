#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

class QPainter;

namespace keyquill {

// Whether a frame is drawn anew or kept as a picture to copy. A picture pays where the same frame
// repaints often (a card under a changing figure) and costs a cache entry per look, so a frame
// whose colours change from frame to frame (an animation) is drawn each time.
enum class FrameReuse { drawEachTime, keepPicture };

// A rounded rectangle with a border that lies inside `outer`: a pen of `borderWidth` centred on
// the rectangle inset by half of it, the inside filled with `fill`. Draws antialiased whatever
// the painter's hints; leaves the painter's pen and brush as they were.
//
// With `keepPicture` a frame of solid colours under a painter that only translates is drawn once
// per look, size and sub-pixel position into a cached picture and copied from then on. Filling
// and stroking a large rounded rectangle costs the same whatever the clip, so a card that repaints
// a small part of itself on every key (the prompt bar's count, a header figure) pays for all of
// it each time; a copy costs only the part repainted.
void paintRoundedFrame(QPainter& painter, const QRectF& outer, double radius, const QBrush& fill,
                       const QColor& border, double borderWidth,
                       FrameReuse reuse = FrameReuse::drawEachTime);

} // namespace keyquill
