/*
 * Paints the dark card and reports the room its shadow takes, both from the same shadow values so
 * that margins and picture agree.
 */
#include "games/game_card.h"

#include "ui/soft_shadow.h"

#include <QPainter>

namespace keyquill::GameCard {

namespace {
const SoftShadow shadow{radius, 12, 6, QColor(0, 0, 0, 100)};
} // namespace

QMargins shadowMargins() {
    const int blur = int(shadow.blur);
    // The shadow is shifted down, so the top needs less room and the bottom more.
    return {blur, blur - int(shadow.drop), blur, blur + int(shadow.drop)};
}

void paint(QPainter& painter, const QRectF& body) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintSoftShadow(painter, body, shadow);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

} // namespace keyquill::GameCard
