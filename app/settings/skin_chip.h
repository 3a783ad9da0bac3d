#pragma once

#include "ui/components.h"

class QVariantAnimation;

namespace keyquill {

// One skin: three circles in the skin's own colours, its name, and a check mark when it is
// the chosen skin. Selection fades in and out over 150 ms.
class SkinChip final : public ClickableWidget {
public:
    static constexpr int animationMs = 150;

    SkinChip(QString skinId, QWidget* parent = nullptr);
    const QString& skinId() const { return skinId_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString skinId_;
    bool selected_ = false;
    double shown_ = 0; // 0 plain … 1 selected
    QVariantAnimation* fade_;
};

} // namespace keyquill
