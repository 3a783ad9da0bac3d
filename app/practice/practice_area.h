#pragma once

#include "ui/components.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace keyquill {

class IconBtn;
class TypingSession;
class TypingTextView;
class VirtualKeyboard;

// The strip between the text and the keyboard: dragging it resizes the keyboard.
class ResizeHandle final : public QWidget {
    Q_OBJECT
public:
    explicit ResizeHandle(QWidget* parent);
    // Called at the press, with the drag distance since the press (down is positive), and at
    // the release.
    std::function<void()> onDragStart;
    std::function<void(double dy)> onDrag;
    std::function<void()> onDragEnd;
    bool isHovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hovered_ = false;
    std::optional<double> pressY_;
};

// The text, its display-settings button, the resize handle and the on-screen keyboard.
class PracticeArea final : public QWidget {
    Q_OBJECT
public:
    PracticeArea(TypingSession& session, QWidget* parent);
    void setKeyboardShown(bool shown);
    bool keyboardShown() const { return keyboardShown_; }
    void setKeyboardHeight(double height); // the wished height; clamped to the room there is
    double keyboardExtent() const;         // the height the keyboard gets now
    double maxKeyboardHeight() const;

    TypingTextView* text;
    IconBtn* settings;
    ResizeHandle* handle;
    VirtualKeyboard* keyboard;

    static constexpr double handleHeight = 18;
    static constexpr double minKeyboard = 150;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    bool keyboardShown_ = true;
    double wished_ = 220;
};

} // namespace keyquill
