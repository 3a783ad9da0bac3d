#pragma once

#include "theme/components.h"

#include <functional>

class QVariantAnimation;

namespace keyquill {

// An on/off switch: an accent track with a white knob that slides over 160 ms.
class AppSwitch final : public ClickableWidget {
public:
    explicit AppSwitch(QWidget* parent = nullptr);
    void setChecked(bool on);
    bool isChecked() const { return on_; }
    // Called with the new value when the user flips the switch.
    void setToggleHandler(std::function<void(bool)> handler) { handler_ = std::move(handler); }
    QSize sizeHint() const override { return {40, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    double position_ = 0; // 0 off .. 1 on
    std::function<void(bool)> handler_;
    QVariantAnimation* slide_;
};

} // namespace keyquill
