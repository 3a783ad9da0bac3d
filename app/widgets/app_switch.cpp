/*
 * Draws a sliding on/off switch and keeps its state apart from the drawn knob. The state in on_
 * flips at once, while position_ follows through the slide animation, each step of which asks for
 * a repaint. A click goes through setChecked() and then reports to the handler; a call to
 * setChecked() from code does not reach the handler.
 */
#include "widgets/app_switch.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace keyquill {

AppSwitch::AppSwitch(QWidget* parent) : ClickableWidget(parent), slide_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slide_->setDuration(160);
    slide_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toDouble();
        update();
    });
    setAction([this] {
        setChecked(!on_);
        if (handler_)
            handler_(on_);
    });
}

void AppSwitch::setChecked(bool on) {
    if (on == on_)
        return;
    on_ = on;
    if (!isVisible()) {
        position_ = on ? 1 : 0;
        update();
        return;
    }
    slide_->stop();
    // Starting from the current position lets a flip in mid-slide turn round where the knob is: at
    // 0.4 it goes back from 0.4 instead of jumping to 1 first.
    slide_->setStartValue(position_);
    slide_->setEndValue(on ? 1.0 : 0.0);
    slide_->start();
}

void AppSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppTheme::instance().palette();
    const QRectF track = QRectF(0, 0, 40, 22).translated((width() - 40) / 2.0, (height() - 22) / 2.0);
    const QColor off = pal.border;
    const QColor on = AppColors::accent();
    const auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(isHovered() ? mix(off, on, position_).lighter(106) : mix(off, on, position_));
    p.drawRoundedRect(track, 11, 11);
    const double knob = 18;
    // The knob travels 40 - 18 - 4 = 18 pixels, from 2 to 20 past the track's left edge, which
    // leaves a 2 pixel gap at either end.
    const double x = track.left() + 2 + (track.width() - knob - 4) * position_;
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace keyquill
