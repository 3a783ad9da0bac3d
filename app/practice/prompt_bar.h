#pragma once

#include "models/practice_display.h"
#include "ui/components.h"

#include <QWidget>

namespace keyquill {

struct PracticeUnit;
class TypingSession;

// The next key and what it asks for, and the progress in characters, on a card on the practice
// screen's canvas. It paints the canvas around the card's corners itself (it is opaque), so that
// a key repaints no widget beneath it.
class PromptBar final : public QWidget {
    Q_OBJECT
public:
    PromptBar(const TypingSession& session, QWidget* parent);
    void setPracticeFont(PracticeFont font);
    // After a key: repaints what a key changes (the cap, the prompt's key line, its label when
    // it changes, the count's figure), each where it was and where it is now, and the whole bar
    // only when the border changes (the error flash, the end).
    void sessionChanged();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the parts a key changes lie, for the session as it is now: the prompt and the count
    // are a small label over a line, and a key changes the line below a label that stays.
    struct Parts {
        QRectF cap, prompt, count;
        QRectF promptLabel, promptLine, countLabel, countLine;
        QString label; // the prompt's label
    };
    Parts parts() const;
    void paintCap(QPainter& p, const QRectF& capRect, const PracticeUnit* unit, bool finished,
                  bool chinese) const;
    // The count is the completed units and this after them: "12" and " / 300 字符".
    QString countAfterFigure() const;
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
