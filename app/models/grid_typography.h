#pragma once

#include "models/practice_display.h"
#include "models/writing_paper.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace keyquill {

// Placing text on grid paper by Chinese school rules. Occupancy is counted in units of half a
// cell: a Chinese character takes 2, a lower-case letter 1, a lone dash 4, and a half-cell gap
// (one unit) separates Chinese from Latin letters and digits.

// One character (one code point) of a planned text.
struct GridPiece {
    qsizetype start = 0;    // index of its first UTF-16 code unit
    int length = 1;         // 1, or 2 for a surrogate pair
    int units = 0;          // 0, 1, 2 or 4
    int gapAfter = 0;       // 1: one unit of empty space follows
    char32_t codePoint = 0; // a lone surrogate is its own code unit

    QString text() const;
    friend bool operator==(const GridPiece&, const GridPiece&) = default;
};

struct GridLayout {
    std::vector<GridPiece> pieces; // text order; their texts joined give back the input
    std::vector<int> pieceAt;      // per UTF-16 code unit: the index of the piece covering it

    const GridPiece& pieceCovering(qsizetype codeUnit) const { return pieces[pieceAt[codeUnit]]; }
};

// Plans a text. The composing range [composingStart, composingEnd) is what an input method
// is still composing (both -1 when nothing is); it never opens or closes a mixed-script gap.
GridLayout planGridText(QStringView text, qsizetype composingStart = -1,
                        qsizetype composingEnd = -1);

struct GridWritingIssue {
    QString message;
    friend bool operator==(const GridWritingIssue&, const GridWritingIssue&) = default;
};

// One issue per English word that closes a sentence with ASCII punctuation on a line that also
// holds Chinese text, in text order.
std::vector<GridWritingIssue> checkGridWriting(QStringView text);

// The rules above as the guide dialog explains them to the user.
QString gridWritingGuide();

// How the free-typing screen sets paper text; handed to the grid text controller.
struct GridTextStyle {
    QStringList families; // the practice font and its fallbacks
    double fontSize = 0;
    double lineHeight = 1;
    QColor color;
    friend bool operator==(const GridTextStyle&, const GridTextStyle&) = default;
};

struct GridTextSpec {
    GridTextStyle style;
    double unitWidth = 0; // half the cell side, logical pixels
    QString measureKey;   // keys the cache of measured glyph widths

    // "<font name>|<font size>|<cell size>".
    static QString measureKeyFor(PracticeFont font, double fontSize, double cellSize);

    // Numeric equality: a NaN width never compares equal.
    friend bool operator==(const GridTextSpec&, const GridTextSpec&) = default;
};

} // namespace keyquill
