#include "ui/choice_chip.h"

#include "theme/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>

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
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(style_.chosenColor());
    } else {
        p.setPen(QPen(pal.border, 1));
        p.setBrush(isHovered() ? pal.border : pal.*style_.restFill);
    }
    const double radius = style_.radius < 0 ? r.height() / 2 : style_.radius;
    p.drawRoundedRect(r, radius, radius);
    p.setFont(style_.font());
    p.setPen(selected_ ? QColor(Qt::white) : pal.textSecondary);
    p.drawText(rect(), Qt::AlignCenter, label_);
}

} // namespace keyquill
