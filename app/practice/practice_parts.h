#pragma once

#include "models/lesson.h"
#include "models/practice_display.h"
#include "models/record.h"
#include "ui/components.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace keyquill {

class HeaderStat;
class IconBtn;
class TypingSession;
class TypingTextView;
class VirtualKeyboard;

// Back button, mode pill, lesson title, the three live figures and the four header buttons.
class PracticeHeader final : public QWidget {
    Q_OBJECT
public:
    PracticeHeader(const LessonData& lesson, QWidget* parent);
    // Repaints only the figures whose text changed.
    void setFigures(const TypingSession& session);

    IconBtn* back;
    IconBtn* sound;
    IconBtn* keyboard;
    IconBtn* restart;
    IconBtn* pause;
    HeaderStat* time;
    HeaderStat* speed;
    HeaderStat* accuracy;

private:
    double accuracy_ = 100;
};

// The next key and what it asks for, and the progress in characters.
class PromptBar final : public QWidget {
    Q_OBJECT
public:
    PromptBar(const TypingSession& session, QWidget* parent);
    void setPracticeFont(PracticeFont font);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TypingSession& session_;
    PracticeFont font_ = PracticeFont::kaiti;
};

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

// The progress bar and the hint line below it.
class PracticeFooter final : public QWidget {
    Q_OBJECT
public:
    PracticeFooter(PracticeMode mode, QWidget* parent);
    void setProgress(double progress); // animates over 220 ms
    void setPaused(bool paused);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PracticeMode mode_;
    double shown_ = 0, target_ = 0;
    bool paused_ = false;
    QVariantAnimation* anim_;
};

// The paused or finished layer over the whole screen: dimmed, with a card in the middle.
class PracticeOverlay final : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString label;
        QString objectName;
        bool primary;
        std::function<void()> run;
    };
    // Paused: progress 0..1.
    static PracticeOverlay* paused(double progress, std::vector<Action> actions, QWidget* parent);
    // Finished: the record of the run, whether the lesson is Chinese.
    static PracticeOverlay* finished(const PracticeRecord& record, const QString& lessonTitle,
                                     bool chinese, std::vector<Action> actions, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PracticeOverlay(double dim, int cardWidth, QWidget* parent);
    void addActions(std::vector<Action> actions);

    double dim_;
    QWidget* card_;
};

} // namespace keyquill
