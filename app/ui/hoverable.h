#pragma once

#include "ui/components.h"

#include <functional>

class QVariantAnimation;

namespace keyquill {

// An element that follows the pointer: its hover state eases in and out over 150 ms, it shows
// the hand cursor and a tap anywhere inside its bounds runs its action. The content is painted
// by a subclass or by `painter`, which receives the hover progress (0 away, 1 over it).
class Hoverable : public ClickableWidget {
public:
    using Painter = std::function<void(QPainter&, const QRectF& bounds, double hover)>;

    explicit Hoverable(QWidget* parent = nullptr, Painter painter = {});

    // 0 when the pointer is away, 1 when it is over the element; in between while easing.
    double hoverProgress() const;

    static constexpr int hoverMs = 150;

protected:
    void hoverChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
    QVariantAnimation* animation_ = nullptr; // made on the first hover: most cards never see one
    bool easingIn_ = false;
};

// The body of a hoverable card: the shared card look, its shadow deepened and its border
// drawn in `borderTint` at `borderOpacity` as the hover progress grows.
void paintHoverCard(QPainter& painter, const QRectF& body, double radius, double hover,
                    const QColor& borderTint, double borderOpacity);

} // namespace keyquill
