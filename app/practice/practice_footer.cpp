#include "practice/practice_footer.h"

#include "base/shortcut_text.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace keyquill {

PracticeFooter::PracticeFooter(PracticeMode mode, QWidget* parent)
    : QWidget(parent)
    , mode_(mode)
    , anim_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
    anim_->setDuration(220);
    anim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        update(0, 0, width(), 5);
    });
}

void PracticeFooter::setProgress(double progress) {
    if (progress == target_)
        return;
    target_ = progress;
    if (!isVisible()) {
        shown_ = progress;
        update();
        return;
    }
    // A key moves the bar by a few pixels, which an animation would spread over a dozen frames
    // nobody can tell apart; such a step is drawn at once, in one frame with the key's own.
    if (std::abs(progress - shown_) * width() < snapPixels) {
        anim_->stop();
        shown_ = progress;
        // The whole band, as the animation draws it: the gradient then comes out the same to
        // the last bit as in a full repaint.
        update(0, 0, width(), 5);
        return;
    }
    anim_->stop();
    anim_->setStartValue(shown_);
    anim_->setEndValue(progress);
    anim_->start();
}

void PracticeFooter::setPaused(bool paused) {
    if (paused != paused_) {
        paused_ = paused;
        update();
    }
}

QString PracticeFooter::keyHint() const {
    return paused_ ? QStringLiteral("已暂停")
                   : QStringLiteral("Esc 暂停 · %1 重新开始").arg(commandShortcut(u'R'));
}

QSize PracticeFooter::sizeHint() const {
    return QSizeF(400, 5 + 7 + QFontMetricsF(appText(10.5)).height()).toSize();
}

void PracticeFooter::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const AppPalette& pal = activePalette();
    for (const QRect& r : event->region())
        p.fillRect(r, pal.canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(pal.border, 0.8));
    p.drawRoundedRect(QRectF(0, 0, width(), 5), 2.5, 2.5);
    const double fill = width() * std::clamp(shown_, 0.0, 1.0);
    if (fill > 0) {
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, AppColors::accent());
        g.setColorAt(1, AppColors::indigo());
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, std::max(fill, 5.0), 5), 2.5, 2.5);
    }
    // The progress bar moves on every key; the line of text below it is laid out only when it
    // is part of what is painted.
    if (event->rect().bottom() < 12)
        return;
    static const std::array<QString, 6> hints = {
        QStringLiteral("双手放在基准键位，眼睛看屏幕，敲对才能继续。"),
        QStringLiteral("保持稳定节奏，注意大写字母需要按 Shift。"),
        QStringLiteral("按标点与空格如实输入，遇到错误会标红。"),
        QStringLiteral("按提示输入完整拼音，拼完后自动跳到下一个字。"),
        QStringLiteral("选一篇接着写，或新建一篇，内容会自动保存在本机。"),
        QStringLiteral("敲出单词字母或词语拼音即可消除，词语触底会扣掉一颗心。")};
    const QFont f = appText(10.5);
    const QFontMetricsF fm(f);
    p.setFont(f);
    const QString right = keyHint();
    const double rw = fm.horizontalAdvance(right) + 2;
    const QRectF line(0, 12, width(), fm.height());
    p.setPen(paused_ ? AppColors::orange() : pal.textFaint);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
    p.setPen(pal.textFaint);
    p.drawText(
        QRectF(0, 12, std::max(0.0, width() - rw - 16), fm.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(hints[std::size_t(mode_)], Qt::ElideRight, std::max(0.0, width() - rw - 16)));
}

} // namespace keyquill
