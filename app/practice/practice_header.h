#pragma once

#include "models/lesson.h"
#include "ui/components.h"

#include <QWidget>

namespace keyquill {

class HeaderStat;
class IconBtn;
class TypingSession;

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

} // namespace keyquill
