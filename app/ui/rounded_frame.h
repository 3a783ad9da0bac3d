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

// A rounded rectangle with a border that lies inside `outer`: the pixels of a pen of
// `borderWidth` centred on the rectangle inset by half of it, the inside filled with `fill`.
// The border is filled as a ring instead of stroked: a pen runs the raster engine's stroker on
// every paint, even one clipped to a few pixels, at several times the cost. Use it for what
// repaints on every key. A border thinner than a pixel covers what its width says, a little more
// than the engine's thin-line approximation of a pen would. Draws antialiased whatever the
// painter's hints; leaves the painter's pen and brush as they were.
//
// With `keepPicture` a frame of solid colours under a painter that only translates is drawn
// once per look, size and sub-pixel position into a cached picture and copied from then on,
// which also makes a paint clipped to a small part of the frame cost only that part.
void paintRoundedFrame(QPainter& painter, const QRectF& outer, double radius, const QBrush& fill,
                       const QColor& border, double borderWidth,
                       FrameReuse reuse = FrameReuse::drawEachTime);

} // namespace keyquill
