#pragma once

#include <QRegion>
#include <QWidget>

#include <functional>

class QPainter;

namespace keyquill {

// An opaque child over a part of its parent that the parent paints: a repaint of what lies
// under it (a scroll step, a key's cap) then paints this child alone, not the parent and every
// widget under it. `paint` gets a painter in the parent's coordinates and the region to paint,
// in the parent's coordinates too, and must cover all of it. It takes no mouse and no focus.
class OpaquePart final : public QWidget {
public:
    using Paint = std::function<void(QPainter& painter, const QRegion& region)>;
    OpaquePart(QWidget* parent, Paint paint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint paint_;
};

} // namespace keyquill
