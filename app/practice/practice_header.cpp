/*
 * Builds the top row of the practice screen and keeps its live figures and its fit to the window
 * up to date. The constructor creates the widgets and lays them out once; no button is connected
 * here. Each resize decides again whether the mode pill has room, and each call of setFigures
 * copies the session's numbers into the figures. The accuracy figure takes its colour from a field
 * that setFigures keeps, not from the session.
 */
#include "practice/practice_header.h"

#include "base/shortcut_text.h"
#include "engine/typing_session.h"
#include "theme/format.h"
#include "theme/mode_colors.h"
#include "ui/mode_presentation.h"
#include "ui/title_block.h"

#include <QHBoxLayout>

#include <algorithm>

#include <cmath>

namespace keyquill {

PracticeHeader::PracticeHeader(const LessonData& lesson, QWidget* parent)
    : QWidget(parent)
    , back(new IconBtn(QStringLiteral("chevron-left"), QStringLiteral("返回课程列表"), this))
    , sound(new IconBtn(QStringLiteral("volume-2"), {}, this))
    , keyboard(new IconBtn(QStringLiteral("keyboard"), {}, this))
    , restart(new IconBtn(QStringLiteral("rotate-ccw"),
                          QStringLiteral("重新开始 (%1)").arg(commandShortcut(u'R')), this))
    , pause(new IconBtn(QStringLiteral("pause"), QStringLiteral("暂停 (Esc)"), this))
    , time(new HeaderStat(QStringLiteral("时间"), QStringLiteral("00:00"), QStringLiteral("timer"),
                          &AppColors::indigo, this))
    , speed(new HeaderStat(QStringLiteral("速度"), QStringLiteral("0"), QStringLiteral("gauge"),
                           &AppColors::accent, this))
    , accuracy(new HeaderStat(
          QStringLiteral("正确率"), QStringLiteral("100%"), QStringLiteral("target"),
          [this] { return accuracyColor(accuracy_); }, this)) {
    back->setObjectName(QStringLiteral("back"));
    sound->setObjectName(QStringLiteral("sound"));
    keyboard->setObjectName(QStringLiteral("keyboardToggle"));
    restart->setObjectName(QStringLiteral("restart"));
    pause->setObjectName(QStringLiteral("pause"));
    accuracy->setObjectName(QStringLiteral("accuracy"));
    const PracticeMode mode = lesson.mode();
    accuracy->setValueColor([this] { return accuracyColor(accuracy_); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(back);
    modePill_ = new Pill(
        practiceModeTitle(mode), practiceModeIcon(mode), [mode] { return practiceModeTint(mode); },
        this);
    row->addWidget(modePill_);
    row->addSpacing(2);
    title_ = new TitleBlock(lesson.title(), lesson.subtitle(), TitleBlock::compact, this);
    // Ignored lets a long title take only the leftover width instead of widening the row; the
    // stretch of 1 gives it all of that.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title_->setMinimumWidth(60);
    row->addWidget(title_, 1);
    row->addSpacing(6);
    for (HeaderStat* s : {time, speed, accuracy})
        row->addWidget(s);
    row->addSpacing(8);
    for (IconBtn* b : {sound, keyboard, restart, pause})
        row->addWidget(b);
}

void PracticeHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The title bar names the mode too: in a narrow window the pill gives its room to the
    // lesson's title rather than leave it a letter or two.
    const auto* row = static_cast<QHBoxLayout*>(layout());
    // The spacing is added once per item, spacers included, so the sum errs on the large side and
    // the pill yields a little early.
    int others = 0;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item->widget() != title_ && item->widget() != modePill_)
            others += item->sizeHint().width();
        others += row->spacing();
    }
    // The pill is measured directly because a hidden widget's layout item reports no size. With
    // width 900, others 600 and a pill of 80, the title has 220 and the pill shows; at width 800
    // it has 120, and a title wanting 150 hides it.
    const int titleRoom = width() - others - modePill_->sizeHint().width();
    const int wanted = std::min(title_->sizeHint().width(), titleWanted);
    modePill_->setVisible(titleRoom >= wanted);
}

void PracticeHeader::setFigures(const TypingSession& session) {
    time->setValue(formatClock(session.elapsed()));
    speed->setFigure(std::lround(session.speed()));
    const double a = session.accuracy();
    // The colour follows the unrounded value, so it can change while the text does not: 94.6 and
    // 95.4 both read 95%. update() only schedules the paint, which then finds the new accuracy_.
    if (accuracyColor(a) != accuracyColor(accuracy_))
        accuracy->update();
    accuracy_ = a;
    accuracy->setFigure(std::lround(a), QStringLiteral("%"));
}

} // namespace keyquill
