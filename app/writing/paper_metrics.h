#pragma once

#include "models/practice_display.h"
#include "models/writing_paper.h"

#include <QColor>

namespace keyquill {

// The measures of a sheet of writing paper, all in logical pixels. They follow from the paper
// and the writing text scale: the font size F = 27 × scale, the cell (or line pitch) C =
// round(36 × F / 27), a row gap of C / 3 on composition paper, 20 cells per row and 25 rows per
// page on grid papers; ruled and blank paper are 620 wide with A4-proportioned pages.
struct PaperMetrics {
    double fontSize = 27; // F
    int cell = 36;        // C: a cell's side on grid papers, the line pitch elsewhere
    int rowGap = 0;       // G: only composition paper separates its rows
    int rowPitch = 36;    // P = C + G
    int paperWidth = 720; // W
    double editorWidth = 723.1;
    int rowsPerPage = 25;  // R
    int pageHeight = 900;  // R × P
    double unitWidth = 18; // half a cell: one unit of occupancy

    // Where a row's cells begin below the row's top: half the row gap, on a whole pixel (an odd
    // gap leaves its extra pixel below the cells).
    int cellInset() const { return rowGap / 2; }

    static PaperMetrics of(WritingPaper paper, double textScale);
    friend bool operator==(const PaperMetrics&, const PaperMetrics&) = default;
};

// The colours of one paper.
struct PaperPalette {
    QColor paper;
    QColor pageBorder;
    QColor line; // grid or rule lines
    QColor margin;
    QColor text;
    QColor hint;

    static PaperPalette of(WritingPaper paper);
};

} // namespace keyquill
