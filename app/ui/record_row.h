#pragma once

#include "models/record.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace keyquill {

// What a row of a practice record shows.
struct RecordRowText {
    QString title;    // the lesson title
    QString subtitle; // "<mode title> · <date>"
    QString figure;   // "123 字/分", or for a game "450 分"
    QString accuracy; // "97%"
    PracticeMode mode = PracticeMode::keyboard;
    bool game = false;
    bool accurate = false; // 95 % or more, unrounded
};

RecordRowText recordRowText(const PracticeRecord& record);

// The height of a record row with `padding` above and below its content.
double recordRowHeight(double padding);

// Paints one record row across `row`: the mode's icon on a tile of its tint, the title over the
// subtitle (each cut with an ellipsis), and at the right the figure (a game's in pink) and the
// accuracy (green from 95 %, else orange). Every record list of the program draws its rows so.
void paintRecordRow(QPainter& painter, const QRectF& row, const RecordRowText& text);
// The size of the mode's icon in a record row's tile.
inline constexpr double recordRowIconSize = 15;

} // namespace keyquill
