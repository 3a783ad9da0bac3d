#pragma once

#include "ui/themed_label.h"

#include <QWidget>

#include <functional>

class QSlider;

namespace keyquill {

// The interface text size: a 180-unit slider from 0.85 to 1.25 in steps of 0.05 and the value
// as a percentage. Every step reached while dragging is reported.
class TextScaleSlider final : public QWidget {
public:
    static constexpr double minimum = 0.85;
    static constexpr double step = 0.05;
    static constexpr int steps = 8;

    explicit TextScaleSlider(QWidget* parent = nullptr);
    void setScale(double scale); // does not report
    double scale() const;
    void setChangeHandler(std::function<void(double)> handler) { changed_ = std::move(handler); }
    QSlider* slider() const { return slider_; }
    QString valueText() const;

protected:
    bool event(QEvent* event) override;

private:
    void restyle();
    QSlider* slider_;
    ThemedLabel* value_;
    std::function<void(double)> changed_;
};

} // namespace keyquill
