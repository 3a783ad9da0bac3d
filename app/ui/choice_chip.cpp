/*
 * Paints a chip and switches it between its resting and chosen looks. A plain chip switches at
 * once on selected_. A tinted chip instead paints from chosen_, which an animation moves between 0
 * and 1, so setSelected only starts the easing and each step repaints. sizeHint and paintTinted
 * reserve the same room for the mark and its gap of 6, and have to stay in step.
 */
#include "ui/choice_chip.h"

#include "theme/app_theme.h"
#include "ui/animation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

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
    // The animation is made on the first change and then reused. It starts from the current
    // chosen_, so a chip toggled halfway turns back from there instead of jumping. When animateTo
    // jumps, the callback only stores the value and the update below repaints.
    if (style_.tinted) {
        if (!tint_)
            tint_ = newAnimation(this, tintMs, [this](double v) {
                chosen_ = v;
                update();
            });
        animateTo(tint_, this, chosen_, selected ? 1.0 : 0.0, [this](double v) { chosen_ = v; });
    }
    update();
}

void ChoiceChip::setMark(MarkPainter mark, double size) {
    mark_ = std::move(mark);
    // Without a painter the size becomes 0, so neither the size hint nor the painting keeps room
    // for a mark.
    markSize_ = mark_ ? size : 0;
    updateGeometry();
    update();
}

QFont ChoiceChip::labelFont() const {
    QFont font = style_.font();
    // A tinted chip's label turns semi-bold when chosen; it is measured that way in both looks
    // so that choosing never changes a row's width.
    if (style_.tinted && (selected_ || chosen_ > 0))
        font.setWeight(QFont::DemiBold);
    return font;
}

QSize ChoiceChip::sizeHint() const {
    QFont font = style_.font();
    if (style_.tinted)
        font.setWeight(QFont::DemiBold);
    const double mark = markSize_ > 0 ? markSize_ + 6 : 0;
    return QSizeF(QFontMetricsF(font).horizontalAdvance(label_) + mark + style_.padding, height)
        .toSize();
}

void ChoiceChip::paintTinted(QPainter& p, const QRectF& r, double radius) {
    const AppPalette& pal = activePalette();
    const QColor chosen = style_.chosenColor();
    const RestColors rest = style_.rest.value_or(
        RestColors{pal.*style_.restFill, pal.border, pal.border, pal.textSecondary});
    const double t = chosen_;
    const QColor restFill = isHovered() ? rest.hoverFill : rest.fill;
    p.setPen(QPen(mix(rest.border, chosen, t), 1));
    // The tint is mixed over the current rest fill, so hovering still shows on a chosen chip.
    p.setBrush(mix(restFill, mix(restFill, chosen, 0.12), t));
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(scaleAlpha(chosen, 0.85), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1),
                          std::max(0.0, radius - 1));
    }
    const QFont font = labelFont();
    const double textW = QFontMetricsF(font).horizontalAdvance(label_);
    const double markW = markSize_ > 0 ? markSize_ + 6 : 0;
    // Mark and label are centred as one group: a 14 unit mark and a 40 unit label make 14 + 6 + 40
    // = 60, so the mark starts 30 left of the centre and the label 10 left of it.
    double x = r.center().x() - (textW + markW) / 2;
    if (mark_) {
        mark_(p, QRectF(x, r.center().y() - markSize_ / 2, markSize_, markSize_));
        x += markW;
    }
    p.setFont(font);
    p.setPen(mix(rest.text, chosen, t));
    p.drawText(QRectF(x, r.top(), textW + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

void ChoiceChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    // Half a unit of inset keeps the 1 unit outline inside the widget. A chip 34 high gets a body
    // of 33, so a fully rounded one has radius 16.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (style_.tinted) {
        paintTinted(p, r, style_.radius < 0 ? r.height() / 2 : style_.radius);
        return;
    }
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
        // On a chosen chip the fill already has the chosen colour, so the ring turns white to stay
        // visible.
        p.setPen(QPen(selected_ ? QColor(255, 255, 255, 200) : scaleAlpha(chosen, 0.85), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ringRadius, ringRadius);
    }
    p.setFont(style_.font());
    p.setPen(selected_ ? QColor(Qt::white) : rest.text);
    p.drawText(rect(), Qt::AlignCenter, label_);
}

} // namespace keyquill
