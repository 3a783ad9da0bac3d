/*
 * Draws two lines of text straight from the active palette and text styles, keeping no fonts or
 * colours, so a repaint is enough to follow a new theme. The size hint and the painting measure
 * with the same fonts and gap.
 */
#include "ui/title_block.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

TitleBlock::TitleBlock(QString title, QString subtitle, const Style& style, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , subtitle_(std::move(subtitle))
    , style_(style) {}

QSize TitleBlock::sizeHint() const {
    const QFontMetricsF t(appText(style_.titleSize, QFont::Bold)), s(appText(style_.subtitleSize));
    // Rounded up, so that at its hinted size a line is not cut for a fraction of a unit.
    return {int(std::ceil(std::max(t.horizontalAdvance(title_), s.horizontalAdvance(subtitle_)))),
            int(std::ceil(t.height() + s.height() + style_.gap))};
}

void TitleBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette& pal = activePalette();
    const QFont tf = appText(style_.titleSize, QFont::Bold), sf = appText(style_.subtitleSize);
    const QFontMetricsF t(tf), s(sf);
    // With heights 28 and 15, a gap of 4 and a widget 57 high, the pair starts at 5.
    const double top = (height() - t.height() - s.height() - style_.gap) / 2;
    p.setFont(tf);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(0, top, width(), t.height()), Qt::AlignLeft | Qt::AlignVCenter,
               t.elidedText(title_, Qt::ElideRight, width()));
    p.setFont(sf);
    p.setPen(pal.*style_.subtitleColor);
    p.drawText(QRectF(0, top + t.height() + style_.gap, width(), s.height()),
               Qt::AlignLeft | Qt::AlignVCenter, s.elidedText(subtitle_, Qt::ElideRight, width()));
}

} // namespace keyquill
