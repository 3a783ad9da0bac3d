#pragma once

#include "models/grid_typography.h"

#include <QFont>
#include <QHash>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>
#include <vector>

namespace keyquill {

// One paragraph set on grid paper: the plan of its pieces and what the text layout needs so that
// every character advances by exactly its occupancy and sits centred in its cells.
//
// Qt adds a character's letter spacing after its glyph. To centre a glyph in its cells, the free
// space of each piece, units × unit width − natural width, is split into a part before the glyph
// (`lead`) and a part after it, and a mixed-script gap is added after; the letter spacing of a
// piece is its own part after (with the gap) plus the next piece's part before. A line then starts
// `lead` of its first piece to the right of the row's edge (the paper layout places it there).
//
// A piece that carries no glyph advance of its own (a tab, whose width Qt computes from tab
// stops) gives all its space to the piece before it: its `lead` is its occupancy plus the lead
// of the piece after it.
struct GridTypesetting {
    GridLayout plan;
    // Runs of equal letter spacing and composition, in text order; a line of Chinese characters
    // of one font is one run.
    QList<QTextLayout::FormatRange> runs;
    // Per UTF-16 code unit, in pixels: the letter spacing after the piece's glyph, and the space
    // before its glyph inside its cells (both 0 on the second half of a surrogate pair).
    std::vector<double> spacing;
    std::vector<double> lead;
    // Where each piece's cells begin, in pixels from the start of the paragraph's flow (the sum
    // of the occupancies before it); one more entry at the end: the width of all pieces.
    std::vector<double> advanceBefore;
};

// Typesets the paragraphs of the paper's text for one GridTextSpec (font, size, cell). Glyph
// widths are measured once per character and GridTextSpec, cached under its measuring key, a
// NUL and the character. Each paragraph is planned on its own: the mixed-script gap and the pairing
// of doubled dashes never cross a line feed, so planning paragraph by paragraph gives the plan of
// the whole text.
class GridTextEditingController {
public:
    // Parameters that differ from the current ones replace them and empty the width cache;
    // equal ones change nothing.
    void setSpec(const GridTextSpec& spec);
    // Drops the parameters and the cached widths.
    void clearSpec();
    const std::optional<GridTextSpec>& spec() const { return spec_; }
    // The font the paper text is set in: the parameters' style with kerning off, so that a glyph's
    // advance in a run is its advance alone, and without shaping where the script does not need
    // it.
    const QFont& font() const { return font_; }

    // One pass over the plan of `text`; [composingStart, composingEnd) is what an input method
    // is composing (-1, -1 for nothing): it is underlined and opens no mixed-script gap.
    // Without parameters: an empty typesetting.
    GridTypesetting typeset(QStringView text, qsizetype composingStart = -1,
                            qsizetype composingEnd = -1);

    // The natural width of one character in the typesetting parameters' font, measured once per
    // font, size and cell.
    double naturalWidth(QStringView character);
    // How many widths were measured since the parameters were set (each one a cache miss).
    int measurements() const { return measurements_; }

private:
    // The width of a piece: looked up by code point first, which spares building the text key
    // on every character of every typesetting; the caches are emptied together.
    double widthOf(char32_t codePoint, QStringView character);
    // The format of a run of `spacing` (in 64ths of a pixel): made once and shared by every run
    // and every typesetting, so that the text layout compares and hashes one format, not one per
    // run.
    QTextCharFormat formatOf(qint64 spacing, bool composing);

    std::optional<GridTextSpec> spec_;
    QFont font_;
    QHash<QString, double> widths_;
    QHash<char32_t, double> byCodePoint_;
    QHash<qint64, QTextCharFormat> formats_;
    QString key_; // reused buffer: measuring key + NUL + character
    int measurements_ = 0;
};

} // namespace keyquill
