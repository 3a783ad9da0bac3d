#include "ui/choice_chip.h"

#include "theme/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace keyquill {

ChoiceChip::ChoiceChip(QString label, Style style, QWidget* parent)
    : ClickableWidget(parent)
    , label_(std::move(label))
    , style_(std::move(style)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label_);
}

void ChoiceChip::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

QSize ChoiceChip::sizeHint() const {
    return QSizeF(QFontMetricsF(style_.font()).horizontalAdvance(label_) + style_.padding, height)
        .toSize();
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor chosen = style_.chosenColor();
    const RestColors rest = style_.rest.value_or(
        RestColors{pal.*style_.restFill, pal.border, pal.border, pal.textSecondary});
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(chosen);
    } else {
        p.setPen(QPen(rest.border, 1));
        p.setBrush(isHovered() ? rest.hoverFill : rest.fill);
    }
    const double radius = style_.radius < 0 ? r.height() / 2 : style_.radius;
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        const QRectF ring = r.adjusted(1, 1, -1, -1);
        const double ringRadius = std::max(0.0, radius - 1);
        p.setPen(QPen(selected_ ? QColor(255, 255, 255, 200) : scaleAlpha(chosen, 0.85), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ringRadius, ringRadius);
    }
    p.setFont(style_.font());
    p.setPen(selected_ ? QColor(Qt::white) : rest.text);
    p.drawText(rect(), Qt::AlignCenter, label_);
}

} // namespace keyquill
