#pragma once

#include "models/appearance_mode.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace keyquill {

// The three-way appearance control: follow the system, light, dark. The chosen one is drawn
// raised; the raised box slides to a new choice over 150 ms.
class AppearanceSelector final : public QWidget {
public:
    static constexpr int animationMs = 150;

    explicit AppearanceSelector(QWidget* parent = nullptr);
    void setCurrent(AppearanceMode mode);
    AppearanceMode current() const { return current_; }
    void setChooseHandler(std::function<void(AppearanceMode)> handler) {
        choose_ = std::move(handler);
    }
    // The area of one choice, for tests and for the pointer.
    QRectF choiceRect(AppearanceMode mode) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double segmentWidth() const;
    AppearanceMode current_ = AppearanceMode::system;
    double raisedAt_ = 0; // the raised box's position, in choices
    std::function<void(AppearanceMode)> choose_;
    QVariantAnimation* slide_;
};

} // namespace keyquill
