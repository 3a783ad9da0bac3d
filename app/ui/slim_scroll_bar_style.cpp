/*
 * Draws and measures a thin scroll bar that has only a track and a rounded handle. The geometry
 * comes from `subControlRect`, which splits the track into page area, handle and page area;
 * `drawComplexControl` asks it for the handle, so what is painted and what the pointer hits agree.
 * `polish` turns on the hover tracking that the darker handle colour depends on. Requests about
 * other controls go to QCommonStyle. The style holds no state of its own, so one instance can
 * serve many bars.
 */
#include "ui/slim_scroll_bar_style.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>

namespace keyquill {

SlimScrollBarStyle& SlimScrollBarStyle::shared() {
    // Built at the first call. QWidget::setStyle does not take ownership of a style, so no bar
    // deletes it.
    static SlimScrollBarStyle style;
    return style;
}

QColor SlimScrollBarStyle::handleColor(bool hovered) {
    return QColor(128, 136, 150, hovered ? 150 : 90);
}

void SlimScrollBarStyle::polish(QWidget* widget) {
    QCommonStyle::polish(widget);
    // The handle darkens under the pointer, so the bar follows hover moves.
    if (qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

int SlimScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                    const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        return kExtent;
    case PM_ScrollBarSliderMin:
        return kMinHandle;
    default:
        return QCommonStyle::pixelMetric(metric, option, widget);
    }
}

int SlimScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returned) const {
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
        return true;
    case SH_ScrollBar_Transient:
        return false;
    default:
        return QCommonStyle::styleHint(hint, option, widget, returned);
    }
}

QRect SlimScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                         SubControl sub, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QCommonStyle::subControlRect(control, option, sub, widget);

    const bool vertical = bar->orientation == Qt::Vertical;
    // The track: the bar less its margins. Along it lie the page areas and the handle; the
    // arrows have no room.
    const QRect track =
        vertical ? bar->rect.adjusted(kAcrossMargin, kAlongMargin, -kAcrossMargin, -kAlongMargin)
                 : bar->rect.adjusted(kAlongMargin, kAcrossMargin, -kAlongMargin, -kAcrossMargin);
    const int length = std::max(0, vertical ? track.height() : track.width());
    // Taken in 64 bits, since the difference of two ints far apart would overflow an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    if (range > 0) {
        const qint64 whole = range + std::max(0, bar->pageStep);
        // The handle's share of the track is the page's share of the whole content. On a 196 px
        // track, a range of 300 with a page of 100 gives 196 × 100 / 400 = 49; a range of 900
        // gives 19, which is raised to 28. The track's length caps the result last, so a very
        // short track is never overrun.
        handle = int(qint64(length) * std::max(0, bar->pageStep) / std::max<qint64>(1, whole));
        handle = std::min(length, std::max(handle, kMinHandle));
    }
    // Maps the position onto the room the handle leaves free: with 196 and 49, the start runs from
    // 0 to 147, and `upsideDown` swaps the ends.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    // A span of the track, from `from` for `span` pixels along it.
    const auto along = [&](int from, int span) {
        return vertical ? QRect(track.left(), track.top() + from, track.width(), span)
                        : QRect(track.left() + from, track.top(), span, track.height());
    };

    QRect rect;
    switch (sub) {
    case SC_ScrollBarGroove:
        rect = track;
        break;
    case SC_ScrollBarSlider:
        rect = along(start, handle);
        break;
    case SC_ScrollBarSubPage:
        rect = along(0, start);
        break;
    case SC_ScrollBarAddPage:
        rect = along(start + handle, length - start - handle);
        break;
    default: // the arrows and the first/last buttons are not there
        // An empty rectangle contains no point, so these parts cannot be hit.
        return {};
    }
    // The rectangles above are worked out left to right; this mirrors them inside the bar for a
    // right-to-left layout.
    return visualRect(bar->direction, bar->rect, rect);
}

void SlimScrollBarStyle::drawComplexControl(ComplexControl control,
                                            const QStyleOptionComplex* option, QPainter* painter,
                                            const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Nothing to scroll: the bar stays empty, as the track is transparent.
    if (bar->minimum == bar->maximum)
        return;
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
    // The mouse-over state belongs to the whole bar, so the active part is checked too: over the
    // page areas the handle keeps its resting colour.
    const bool hovered =
        (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
    const bool pressed =
        (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(handleColor(hovered || pressed));
    // The usual handle is 8 - 2 × 1 = 6 px across, which gives round ends of radius 3; a smaller
    // one gets half its shorter side.
    const double radius = std::min(3.0, std::min(handle.width(), handle.height()) / 2.0);
    painter->drawRoundedRect(QRectF(handle), radius, radius);
    painter->restore();
}

} // namespace keyquill
