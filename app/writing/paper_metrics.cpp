/*
 * Derives the measures of a sheet from the kind of paper and the text scale, and looks up that
 * paper's fixed colours; both functions depend on their arguments alone.
 */
#include "writing/paper_metrics.h"

#include <cmath>

namespace keyquill {

PaperMetrics PaperMetrics::of(WritingPaper paper, double textScale) {
    PaperMetrics m;
    const bool grid = isGridPaper(paper);
    m.fontSize = 27 * textScale;
    // Rounded before the rest is derived, so that gap, pitch, paper width and page height stay
    // whole pixels: scale 1.1 gives 39.6, hence a cell of 40, a composition gap of 13 and a pitch
    // of 53.
    m.cell = int(std::round(36 * m.fontSize / 27));
    m.rowGap = paper == WritingPaper::composition ? int(std::round(m.cell / 3.0)) : 0;
    m.rowPitch = m.cell + m.rowGap;
    m.paperWidth = grid ? 20 * m.cell : 620;
    m.editorWidth = grid ? m.paperWidth + 3.1 : m.paperWidth;
    // Pages without a grid hold whole lines only: with a cell of 36, 876.9 / 36 is floored to 24
    // rows.
    m.rowsPerPage = grid ? 25 : int(std::floor(297.0 * 620 / 210 / m.cell));
    m.pageHeight = m.rowsPerPage * m.rowPitch;
    m.unitWidth = m.cell / 2.0;
    return m;
}

PaperPalette PaperPalette::of(WritingPaper paper) {
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    switch (paper) {
    case WritingPaper::tianzige:
    case WritingPaper::mizige:
        return {c(0xFFFFFBF2), c(0xFFEADCC6), c(0xFFE2A49C),
                c(0xFFE2A49C), c(0xFF33302B), c(0xFFB0A695)};
    case WritingPaper::composition:
        return {c(0xFFFFFFFF), c(0xFFDDE5DA), c(0xFFA8CDB7),
                c(0xFFD98C8C), c(0xFF2B302C), c(0xFFA8B2A9)};
    case WritingPaper::letter:
        return {c(0xFFFFF9EC), c(0xFFE8DFCB), c(0xFFC5D6E6),
                c(0xFFDF9A9A), c(0xFF33302B), c(0xFFB3AA97)};
    case WritingPaper::blank:
        return {c(0xFFFFFFFF), c(0xFFE3E6EA), c(0xFFE3E6EA),
                c(0xFFE3E6EA), c(0xFF2B2B2B), c(0xFFA3A3A3)};
    }
    return {};
}

} // namespace keyquill
