#pragma once

#include "base/result.h"
#include "models/lesson.h"
#include "models/routes.h"
#include "ui/app_context.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QTimer;

namespace keyquill {

class Clock;
class DisplaySettingsDialog;
class KeyboardFocus;
class PracticeArea;
class PracticeFooter;
class PracticeHeader;
class PracticeOverlay;
class PromptBar;
class TypingSession;

// Where a lesson of any lesson-based mode is typed: one session for the lesson, fed by the keys,
// with the text, the next key and its finger, live time, speed and accuracy, an optional
// on-screen keyboard and, at the end, a result card. A finished run is saved exactly once.
class PracticeScreen final : public QWidget {
    Q_OBJECT
public:
    PracticeScreen(LessonData lesson, const AppContext& context, QWidget* parent = nullptr);
    // `clock` and `flashMs` let tests drive time.
    PracticeScreen(LessonData lesson, const AppContext& context, QWidget* parent,
                   const Clock& clock, int flashMs);
    ~PracticeScreen() override;

    void refresh();

    TypingSession& session() const { return *session_; }
    const LessonData& lesson() const { return lesson_; }
    KeyboardFocus* keyboardFocus() const { return focus_; }
    bool recordSaved() const { return recordSaved_; }
    // The key handler the typing area uses; answers whether the event was handled.
    bool handleKey(const QKeyEvent& event);

    void restart();
    void togglePause();
    void showDisplaySettings();

    static constexpr int clockIntervalMs = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sessionChanged();
    // Gives the card's default button the keyboard focus, once the typing area's pending
    // request for it has run.
    void focusDefaultButton();
    // Brings every part of the screen up to the session's state; stores nothing.
    void showSession();
    // The lesson holds no unit to type (an article without a character that has pinyin).
    bool nothingToType() const;
    void updateFigures();
    void updatePhase();
    void refocus();
    void setKeyboardHeight(double height, bool save);

    LessonData lesson_;
    AppContext context_;
    TypingSession* session_;
    KeyboardFocus* focus_;
    PracticeHeader* header_;
    PromptBar* prompt_;
    PracticeArea* area_;
    PracticeFooter* footer_;
    PracticeOverlay* overlay_ = nullptr;
    QTimer* clock_;
    bool recordSaved_ = false;
    QFuture<Result<void>> recordSave_; // the finished card says how the save went
    bool pausedForSettings_ = false;   // the display dialog rests the run, without the paused card
    int focusToken_ = 0;
    int shownPhase_ = -1;
};

} // namespace keyquill
