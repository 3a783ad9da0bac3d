/*
 * Draws a checkable button as a track with a sliding thumb. The checked state belongs to
 * QAbstractButton; thumb_ only follows it from 0 to 1, and every colour and the thumb's position
 * are blended from that one value.
 */
#include "ui/toggle_switch.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "ui/animation.h"

#include <QPainter>

namespace keyquill {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slide_ = newAnimation(this, 150, [this](double v) {
        thumb_ = v;
        update();
    });
}

void ToggleSwitch::checkStateSet() {
    animateTo(slide_, this, thumb_, isChecked() ? 1.0 : 0.0, [this](double v) {
        thumb_ = v;
        update();
    });
}

// While it handles a click, QAbstractButton holds back its own call to checkStateSet(), so the
// slide is started here; setChecked() from code reaches it directly.
void ToggleSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    checkStateSet();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    const double r = track.height() / 2;
    p.setPen(QPen(mix(pal.border, scaleAlpha(accent, 0.5), thumb_), 1));
    p.setBrush(mix(pal.muted, scaleAlpha(accent, 0.28), thumb_));
    p.drawRoundedRect(track, r, r);
    const double d = track.height() - 4;
    // At 40 by 24 the track is 38 by 20 and the thumb 16 wide, so x runs from 3 to 21, leaving 2
    // inside the track at either end.
    const double x = track.left() + 2 + thumb_ * (track.width() - 4 - d);
    const QRectF knob(x, track.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawEllipse(knob.translated(0, 1));
    p.setBrush(mix(isDarkTheme() ? pal.textSecondary : QColor(Qt::white), accent, thumb_));
    p.drawEllipse(knob);
    if (hasFocus()) {
        p.setPen(QPen(scaleAlpha(accent, 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), r + 1, r + 1);
    }
}

} // namespace keyquill
