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
    // After a key: repaints what a key changes (the cap, the prompt, the count) inside the
    // card's border, and the whole bar only when the border changes (the error flash, the end).
    void sessionChanged();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TypingSession& session_;
    PracticeFont font_ = PracticeFont::kaiti;
    // The border as last painted.
    bool paintedFlash_ = false;
    bool paintedFinished_ = false;
};

} // namespace keyquill
