/*
 * The setters only record the backdrop and schedule a repaint; painting asks the colour source
 * afresh, then draws the icon over a tile, a disc or nothing.
 */
#include "ui/icon_view.h"

#include "theme/icons.h"

#include <QPainter>

namespace keyquill {

IconView::IconView(QString icon, double size, ColorSource color, QWidget* parent)
    : QWidget(parent)
    , icon_(std::move(icon))
    , size_(size)
    , color_(std::move(color)) {}

void IconView::setTiled(bool tiled) {
    tiled_ = tiled;
    update();
}

void IconView::setDisc(double alpha) {
    discAlpha_ = alpha;
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = color_();
    // The tile wins when both are set: a disc shows only while tiled_ is false and its alpha is
    // above 0.
    if (tiled_) {
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(color, 0.12));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    } else if (discAlpha_ > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(color, discAlpha_));
        p.drawEllipse(QRectF(rect()));
    }
    paintIcon(p, QRectF(rect()), icon_, size_, color);
}

} // namespace keyquill
