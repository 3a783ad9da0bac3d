#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>

class QPainter;

namespace keyquill {

// The dark card of the game pages (the set-up panel, the paused and finished cards): dark in
// both appearances, a faint white border and a soft black shadow.
namespace GameCard {

inline constexpr double radius = 22;
inline const QColor fill = QColor::fromRgba(0xFF171C2E);

// Room the card keeps around its body for the shadow.
QMargins shadowMargins();
// Paints the shadow, the body and the border of a card whose body is `body`.
void paint(QPainter& painter, const QRectF& body);

} // namespace GameCard

} // namespace keyquill
