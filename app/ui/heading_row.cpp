/*
 * Paints a title and a caption on one line, sharing out the width anew at each paint. The caption
 * is measured first and the title gets the rest, so a long title can't push the caption out. The
 * fonts come from the style given at construction and serve both the size hint and the painting.
 */
#include "ui/heading_row.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

HeadingRow::HeadingRow(QString title, QString caption, const Style& style, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , caption_(std::move(caption))
    , style_(style) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeadingRow::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    // A repaint is enough: the size hint depends on the fonts and margins, not on the caption's
    // text.
    update();
}

QFont HeadingRow::titleFont() const {
    return appText(style_.titleSize, style_.titleWeight);
}

QFont HeadingRow::captionFont() const {
    return appText(style_.captionSize);
}

QSize HeadingRow::sizeHint() const {
    const QMargins m = contentsMargins();
    const double h =
        std::max(QFontMetricsF(titleFont()).height(), QFontMetricsF(captionFont()).height());
    // Rounded up so that a fractional font height isn't cut off; 200 is just a nominal width, as
    // the size policy expands.
    return {200 + m.left() + m.right(), int(std::ceil(h)) + m.top() + m.bottom()};
}

void HeadingRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette& pal = activePalette();
    const QFont title = titleFont(), caption = captionFont();
    const QFontMetricsF tfm(title), cfm(caption);
    const QRectF r = contentsRect();
    // In a row 300 wide, a caption of 250 is held to 180, which leaves the title 300 - 180 - 12 =
    // 108.
    const double captionW = std::min(cfm.horizontalAdvance(caption_), r.width() * 0.6);
    p.setFont(caption);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(r.right() - captionW, r.top(), captionW, r.height()),
               Qt::AlignRight | Qt::AlignVCenter,
               cfm.elidedText(caption_, Qt::ElideRight, captionW));
    // The 12 is the gap between the two texts; in a very narrow row the difference would fall
    // below zero.
    const double titleW = std::max(0.0, r.width() - captionW - 12);
    p.setFont(title);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(r.left(), r.top(), titleW, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(title_, Qt::ElideRight, titleW));
}

} // namespace keyquill
