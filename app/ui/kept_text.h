#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace keyquill {

// One line of text laid out once and kept, for what repaints on every key: laying a text out
// (shaping it) costs far more than drawing its glyphs, and a key draws the same few texts again
// and again. The last few hundred texts are kept; GUI thread only.

// The width of `text` in `font`, as QFontMetricsF::horizontalAdvance gives it.
double keptTextWidth(const QFont& font, const QString& text);

// The same width for a text that is drawn too, taken from the line drawKeptText draws it from
// (its advance, trailing spaces too): a text that is new on every key and both measured and
// drawn (a count) is then shaped once instead of twice.
double keptDrawnTextWidth(const QFont& font, const QString& text);

// A count: a whole number and a text after it on one line ("12" and " / 300 字符"), drawn as one
// laid-out text would be, but from its digits and its text each laid out once and kept, so that a
// count that is new on every key is never shaped. The digits are set side by side at their
// advances, as interface faces set their figures (tabular, without kerning); the line's height
// and baseline are those of its tallest part.
double keptCountWidth(const QFont& font, qint64 figure, const QString& after);
void drawKeptCount(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                   const QFont& font, qint64 figure, const QString& after);

// Draws `text` in `font` with the painter's pen on one line inside `rect`, aligned as
// QPainter::drawText(rect, alignment, text) aligns it: left, right or centred, at the top or
// centred in height (not at the bottom); nothing is elided, wrapped or clipped.
void drawKeptText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QFont& font,
                  const QString& text);

// Draws `text` in `font` with its baseline's left end at `baseline`, as
// QPainter::drawText(point, text) does.
void drawKeptText(QPainter& painter, const QPointF& baseline, const QFont& font,
                  const QString& text);

} // namespace keyquill
