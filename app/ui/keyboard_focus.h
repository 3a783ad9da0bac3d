#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace keyquill {

// Holds keyboard focus for a typing screen without a text field: it takes focus after its first
// frame, again after any click inside it and whenever the refocus token changes, and passes key
// events to the screen's handler while typing is enabled. The input method is off here, so
// letters arrive as key presses even while a Chinese input method is active elsewhere; anything
// an input method still commits is passed on character by character.
class KeyboardFocus final : public QWidget {
    Q_OBJECT
public:
    // Answers whether the screen handled the event; unhandled events travel on to the parents.
    using KeyHandler = std::function<bool(const QKeyEvent& event)>;

    explicit KeyboardFocus(QWidget* parent = nullptr);

    // The screen content; it fills this widget.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    void setKeyHandler(KeyHandler handler) { handler_ = std::move(handler); }

    // Whether key events reach the handler. Turning it on takes focus again.
    void setTypingEnabled(bool enabled);
    bool typingEnabled() const { return typingEnabled_; }
    // Any change of the token takes focus again (after a button may have taken it).
    void setRefocusToken(int token);
    int refocusToken() const { return refocusToken_; }

    // Takes keyboard focus once the event loop is free; nothing once the widget is gone.
    void requestFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_ = nullptr;
    KeyHandler handler_;
    bool typingEnabled_ = true;
    int refocusToken_ = 0;
    bool shownOnce_ = false;
};

} // namespace keyquill
