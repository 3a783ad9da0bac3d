#pragma once

#include "models/game.h"
#include "models/practice_mode.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace keyquill {

// How a practice mode introduces itself on the picker, the mode cards and the record rows.
// The title is practiceModeTitle; tint and gradient live in practice_display.h.
QString practiceModeDescription(PracticeMode mode);
// The line beside "选择课程" on the picker.
QString practiceModeLessonHint(PracticeMode mode);
// The name of the mode's icon in the shipped icon set.
QString practiceModeIcon(PracticeMode mode);

// The name of a game kind's icon in the shipped icon set: the sidebar's, the game page's and
// the set-up panel's.
QString gameKindIcon(GameKind kind);

// A rounded tile filled with the mode's gradient (top left to bottom right) and its icon in white.
void paintModeTile(QPainter& painter, const QRectF& tile, PracticeMode mode, double radius,
                   double iconSize);

// A fully rounded chip painted in place (the look of Pill): the colour at 12 %, the icon and
// the label in the colour. Its size, and the painting with its top left at `origin`.
inline constexpr double pillIconSize = 10.35;
QSizeF paintedPillSize(const QString& label, bool withIcon);
void paintPill(QPainter& painter, const QPointF& origin, const QString& label, const QString& icon,
               const QColor& color);

// Wraps `text` into `rect` with the painter's font, at most `maxLines` lines, the last one cut
// with an ellipsis when the text goes on.
void paintWrappedText(QPainter& painter, const QRectF& rect, const QString& text, int maxLines);

} // namespace keyquill
