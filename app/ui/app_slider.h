#pragma once

#include <QSlider>

#include <functional>

namespace keyquill {

// A horizontal slider over a range of doubles in fixed steps: a rounded track filled with the
// accent up to a white, accent-ringed knob. Keys and the wheel move it one step.
class AppSlider final : public QSlider {
public:
    AppSlider(double minimum, double maximum, double step, QWidget* parent = nullptr);
    // Shows `value` clamped to the range, snapped to the nearest step; never calls the handler.
    void setDoubleValue(double value);
    double doubleValue() const;
    // Called with the new value on every move by the user.
    void setMoveHandler(std::function<void(double)> handler) { handler_ = std::move(handler); }
    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void moveToX(double x);

    double minimum_, step_;
    std::function<void(double)> handler_;
    bool quiet_ = false;
};

} // namespace keyquill
