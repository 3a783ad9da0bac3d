#pragma once

#include "models/writing_paper.h"
#include "writing/paper_metrics.h"

#include <QLineF>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace keyquill {

// Paints the sheet under the paper text: pages (paper colour, a 1-pixel page border, so a line
// marks every page break), then the paper's own lines, all moved up by the text's scroll offset.
// Only the pages, rows and cells inside `exposed` are painted: the work follows the visible
// height, never the length of the text.
//   tianzige  square cells with a dashed centre cross
//   mizige    square cells with a dashed centre cross and dashed diagonals
//   composition  plain square cells, rows separated by the row gap split above and below
//   letter    a rule under every line and a red margin line 22 pixels from the left
//   blank     nothing more
// Dashed guide lines are 0.8 pixels wide in the line colour at opacity 0.6, dashes of 3 with gaps
// of 2.5, the first dash starting at the line's start.
class WritingPaperPainter {
public:
    WritingPaperPainter(WritingPaper paper, const PaperMetrics& metrics,
                        const PaperPalette& palette);

    // `height` is the visible height of the sheet, `scrollOffset` how far the text is scrolled;
    // `exposed` (in the sheet's visible coordinates) limits the work to what needs repainting.
    // With `rowTile` (made by rowTile() for this painter) the rows of cells are copied from it
    // instead of being drawn line by line; rows lie on whole pixels, so the picture is the same.
    void paint(QPainter& painter, double scrollOffset, double height, const QRectF& exposed,
               const QPixmap* rowTile = nullptr) const;

    // One row of cells with its top edge at y = 0 (grid papers), as paint() draws each row.
    void paintRow(QPainter& painter, int firstColumn, int lastColumn) const;
    // One row of cells on a transparent ground, for a device pixel ratio (grid papers; a null
    // pixmap on the others).
    QPixmap rowTile(double devicePixelRatio) const;

    // Dashes of 3 and gaps of 2.5 from `line.p1()` towards `line.p2()`, the last one cut at p2;
    // nothing when the two points coincide.
    static void appendDashes(const QLineF& line, QList<QLineF>& dashes);

    static constexpr int columns = 20;
    static constexpr double marginX = 22;

private:
    WritingPaper paper_;
    PaperMetrics m_;
    PaperPalette palette_;
};

} // namespace keyquill
