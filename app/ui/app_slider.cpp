/*
 * Maps a range of doubles onto an integer QSlider and paints it by hand. The slider's own value
 * counts steps from the minimum, and doubleValue turns it back into a double. User moves reach the
 * handler through valueChanged; setDoubleValue takes the same route with the handler muted.
 * Painting and pointer mapping share the same left and right ends, so change them together.
 */
#include "ui/app_slider.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "ui/components.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {
constexpr double knobRadius = 8;
}

AppSlider::AppSlider(double minimum, double maximum, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , minimum_(minimum)
    , step_(step) {
    // Rounding absorbs floating-point error in the division: 0.75 to 1.6 by 0.05 gives steps 0 to
    // 17.
    setRange(0, int(std::lround((maximum - minimum) / step)));
    setSingleStep(1);
    setPageStep(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!quiet_ && handler_)
            handler_(doubleValue());
    });
}

void AppSlider::setDoubleValue(double value) {
    const int steps = int(std::lround((value - minimum_) / step_));
    // setValue emits valueChanged before it returns, so the flag has to surround the call.
    quiet_ = true;
    setValue(std::clamp(steps, minimum(), maximum()));
    quiet_ = false;
}

double AppSlider::doubleValue() const {
    // Rounded to the step's precision, so 17 steps of 0.05 from 0.75 give exactly 1.6.
    return std::round((minimum_ + value() * step_) * 1e6) / 1e6;
}

void AppSlider::moveToX(double x) {
    // The knob's centre travels between these ends, so the knob is never cut off. At width 200
    // they are 8 and 192, and x = 100 gives t = 92 / 184 = 0.5. A widget too narrow for any travel
    // yields t = 0.
    const double left = knobRadius, right = width() - knobRadius;
    const double t = right > left ? std::clamp((x - left) / (right - left), 0.0, 1.0) : 0.0;
    setValue(int(std::lround(t * maximum())));
}

void AppSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QSlider::mousePressEvent(event);
    setSliderDown(true);
    moveToX(event->position().x());
    event->accept();
}

void AppSlider::mouseMoveEvent(QMouseEvent* event) {
    if (isSliderDown())
        moveToX(event->position().x());
    event->accept();
}

void AppSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    const double cy = height() / 2.0;
    const double left = knobRadius, right = width() - knobRadius;
    const double t = maximum() > 0 ? double(value()) / maximum() : 0;
    const double x = left + (right - left) * t;
    p.setPen(Qt::NoPen);
    p.setBrush(pal.border);
    p.drawRoundedRect(QRectF(left, cy - 2, right - left, 4), 2, 2);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(left, cy - 2, x - left, 4), 2, 2);
    if (hasFocus()) {
        p.setBrush(scaleAlpha(accent, 0.18));
        p.drawEllipse(QPointF(x, cy), knobRadius + 4, knobRadius + 4);
    }
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawEllipse(QPointF(x, cy + 1), knobRadius, knobRadius);
    p.setBrush(Qt::white);
    p.setPen(QPen(accent, 2));
    p.drawEllipse(QPointF(x, cy), knobRadius - 1, knobRadius - 1);
}

} // namespace keyquill
