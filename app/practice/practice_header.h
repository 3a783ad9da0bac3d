#pragma once

#include "models/lesson.h"
#include "ui/components.h"

#include <QWidget>

namespace keyquill {

class HeaderStat;
class IconBtn;
class Pill;
class TitleBlock;
class TypingSession;

// Back button, mode pill, lesson title, the three live figures and the four header buttons. The
// mode pill steps aside when the window is too narrow for the title beside it.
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

    bool showsModePill() const { return !modePill_->isHidden(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The title's room (or its whole width, if less) that the pill must leave it.
    static constexpr int titleWanted = 150;
    Pill* modePill_ = nullptr;
    TitleBlock* title_ = nullptr;
    double accuracy_ = 100;
};

} // namespace keyquill
