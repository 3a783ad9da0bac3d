#include "writing/grid_text_controller.h"

#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QTextCharFormat>

#include <cmath>

namespace keyquill {

namespace {

// Widths are whole 64ths of a pixel, as the text layout keeps them; computing in 64ths keeps
// every split exact, so a row of twenty cells ends exactly at its twentieth cell.
using Fixed = qint64;
Fixed toFixed(double px) {
    return std::llround(px * 64);
}
double toPixels(Fixed f) {
    return double(f) / 64;
}
Fixed floorHalf(Fixed f) {
    return f >= 0 ? f / 2 : -((-f + 1) / 2);
}

// A tab's width comes from the tab stops, not from a glyph: letter spacing cannot move it. The
// paper layout puts a tab stop every 64th of a pixel, which leaves every tab that wide.
constexpr Fixed tabWidth = 1;

bool hasOwnAdvance(const GridPiece& piece) {
    return piece.units > 0 && piece.codePoint != U'\t';
}

struct Run {
    qsizetype start = 0;
    qsizetype end = 0;
    Fixed spacing = 0;
    bool composing = false;
    bool breaks = false; // a piece of no width: a run of its own
};

} // namespace

void GridTextEditingController::setSpec(const GridTextSpec& spec) {
    if (spec_ && *spec_ == spec)
        return;
    spec_ = spec;
    widths_.clear();
    byCodePoint_.clear();
    formats_.clear();
    measurements_ = 0;
    font_ = fontAtPixelSize(spec.style.families, spec.style.fontSize);
    font_.setKerning(false);
    // Every character has its own cells, so ligatures and contextual forms of Chinese and Latin
    // text have nothing to give, and shaping was the largest cost of laying a long paragraph out
    // on every key. Scripts that cannot be read without shaping are shaped still; the widths
    // measured here are taken the same way as the layout's.
    font_.setStyleStrategy(QFont::PreferNoShaping);
}

void GridTextEditingController::clearSpec() {
    if (!spec_)
        return;
    spec_.reset();
    widths_.clear();
    byCodePoint_.clear();
    formats_.clear();
    measurements_ = 0;
}

double GridTextEditingController::naturalWidth(QStringView character) {
    key_.resize(0);
    key_.append(spec_ ? spec_->measureKey : QString());
    key_.append(QChar(u'\0'));
    key_.append(character);
    const auto found = widths_.constFind(key_);
    if (found != widths_.constEnd())
        return *found;
    ++measurements_;
    const double width = QFontMetricsF(font_).horizontalAdvance(character.toString());
    widths_.insert(key_, width);
    return width;
}

double GridTextEditingController::widthOf(char32_t codePoint, QStringView character) {
    const auto found = byCodePoint_.constFind(codePoint);
    if (found != byCodePoint_.constEnd())
        return *found;
    const double width = naturalWidth(character);
    byCodePoint_.insert(codePoint, width);
    return width;
}

QTextCharFormat GridTextEditingController::formatOf(qint64 spacing, bool composing) {
    const qint64 key = spacing * 2 + (composing ? 1 : 0);
    const auto found = formats_.constFind(key);
    if (found != formats_.constEnd())
        return *found;
    QTextCharFormat format;
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(toPixels(spacing));
    if (composing)
        format.setFontUnderline(true);
    // The spacings follow from pairs of neighbouring characters: few in any text; a bound all
    // the same.
    if (formats_.size() >= 4096)
        formats_.clear();
    formats_.insert(key, format);
    return format;
}

GridTypesetting GridTextEditingController::typeset(QStringView text, qsizetype composingStart,
                                                   qsizetype composingEnd) {
    GridTypesetting out;
    if (!spec_)
        return out;
    if (composingStart < 0 || composingEnd < composingStart)
        composingStart = composingEnd = -1;
    out.plan = planGridText(text, composingStart, composingEnd);
    const qsizetype n = text.size();
    out.spacing.assign(n, 0.0);
    out.lead.assign(n, 0.0);

    const Fixed unit = toFixed(spec_->unitWidth);
    const auto& pieces = out.plan.pieces;
    out.advanceBefore.resize(pieces.size() + 1);
    {
        double x = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            out.advanceBefore[i] = x;
            x += (pieces[i].units + pieces[i].gapAfter) * spec_->unitWidth;
        }
        out.advanceBefore[pieces.size()] = x;
    }

    // One pass from the end: a piece's letter spacing needs the lead of the piece after it.
    std::vector<Run> runs;
    Run open;
    bool hasOpen = false;
    const auto close = [&] {
        if (hasOpen && (open.spacing != 0 || open.composing))
            runs.push_back(open);
        hasOpen = false;
    };
    Fixed leadAfter = 0;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const GridPiece& piece = *it;
        const bool composing = composingStart <= piece.start && piece.start < composingEnd;
        Fixed spacing = 0;
        Fixed lead = 0;
        if (piece.units == 0) {
            leadAfter = 0; // a line break: nothing after it shares its line
        } else if (!hasOwnAdvance(piece)) {
            lead = (piece.units + piece.gapAfter) * unit + leadAfter - tabWidth;
        } else {
            const QStringView character = text.mid(piece.start, piece.length);
            // Centred in its own cells; a mixed-script gap stays empty after them.
            const Fixed width = toFixed(widthOf(piece.codePoint, character));
            lead = floorHalf(piece.units * unit - width);
            spacing = (piece.units + piece.gapAfter) * unit - width - lead + leadAfter;
        }
        out.spacing[piece.start] = toPixels(spacing);
        out.lead[piece.start] = toPixels(lead);
        leadAfter = lead;

        const bool breaks = piece.units == 0;
        if (hasOpen && !breaks && !open.breaks && open.spacing == spacing &&
            open.composing == composing) {
            open.start = piece.start;
            continue;
        }
        close();
        open = {piece.start, piece.start + piece.length, breaks ? 0 : spacing, composing, breaks};
        hasOpen = true;
    }
    close();
    out.runs.reserve(qsizetype(runs.size()));
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        out.runs.push_back(
            {int(it->start), int(it->end - it->start), formatOf(it->spacing, it->composing)});
    return out;
}

} // namespace keyquill
