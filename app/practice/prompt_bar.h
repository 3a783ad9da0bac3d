#pragma once

#include "models/practice_display.h"
#include "ui/components.h"

#include <QWidget>

namespace keyquill {

class TypingSession;

// The next key and what it asks for, and the progress in characters.
class PromptBar final : public QWidget {
    Q_OBJECT
public:
    PromptBar(const TypingSession& session, QWidget* parent);
    void setPracticeFont(PracticeFont font);
    // After a key: repaints what a key changes (the cap, the prompt, the count), each where it
    // was and where it is now, and the whole bar only when the border changes (the error flash,
    // the end).
    void sessionChanged();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the parts a key changes lie, for the session as it is now.
    struct Parts {
        QRectF cap, prompt, count;
    };
    Parts parts() const;
    QString countText() const;   // "12 / 300 字符"
    QString promptLabel() const; // the small line above the prompt
    QString promptKey() const;   // the key to press, "空格" for the space bar
    QString promptHint() const;  // the finger that presses it

    const TypingSession& session_;
    PracticeFont font_ = PracticeFont::kaiti;
    // The border as last painted.
    bool paintedFlash_ = false;
    bool paintedFinished_ = false;
    Parts painted_;
};

} // namespace keyquill
