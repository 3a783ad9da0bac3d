#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace keyquill {

// An on/off switch; its thumb is the accent when on.
class ToggleSwitch final : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    double thumb_ = 0; // 0 off … 1 on
    QVariantAnimation* slide_;
};

} // namespace keyquill
