/*
 * Turns plain numbers and strings into the shapes, tones and animation values the boards paint
 * with. The functions keep no state between calls and do no painting, so the same input gives the
 * same result. The two text functions that work by code point share one walker, and the two that
 * split text into runs share one merging helper.
 */
#include "games/board_layout.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace keyquill::board {

// A width of 70 gives 18 to 25, 32 to 39 and 46 to 52, the last one cut at the inset. At 36 or
// less the insets meet and the list is empty.
std::vector<Dash> dangerDashes(double width) {
    std::vector<Dash> dashes;
    const double from = dangerLineInset;
    const double to = width - dangerLineInset;
    for (double x = from; x < to; x += dashPeriod)
        dashes.push_back({x, std::min(x + dashLength, to)});
    return dashes;
}

BurstFrame burstFrameAt(double elapsedMs) {
    // The same ease-out as the interface's own transitions.
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    // Times before 0 or past the end are held at the ends. Halfway, at 290 ms, the curve gives t =
    // 0.875, so the ring is at 2.3375 times its size and 0.125 opaque.
    const double linear = std::clamp(elapsedMs / burstMs, 0.0, 1.0);
    // The end is set to exactly 1 because visible() tests t < 1; a curve value a hair below would
    // keep the burst alive.
    const double t = linear >= 1 ? 1.0 : curve.valueForProgress(linear);
    const double fade = std::clamp(1 - t, 0.0, 1.0);
    return BurstFrame{.t = t,
                      .ringScale = 0.5 + 2.1 * t,
                      .ringOpacity = fade,
                      .sparkDistance = 50 * t + 4,
                      .sparkScale = 1 - 0.7 * t,
                      .sparkOpacity = fade,
                      .textLift = 34 * t,
                      .textOpacity = fade};
}

TileGridShape tileGridShape(int screenSize) {
    const int columns = screenSize > 9 ? 4 : 3;
    // Division rounded up: 10 tiles in 4 columns give 13 / 4 = 3 rows. Zero tiles still give one
    // row, and 13 or more stay at 3 rows, so cells() can be less than the number of tiles.
    const int rows = (std::max(screenSize, 0) + columns - 1) / columns;
    return {columns, std::clamp(rows, 1, 3)};
}

namespace {
// Calls `each(codePoint, piece)` for every code point of `text`: a high surrogate followed by a
// low one is one code point; any other UTF-16 unit, an unpaired surrogate too, is its own.
template <typename Each> void forEachCodePoint(QStringView text, Each&& each) {
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t cp =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        each(cp, text.mid(i, pair ? 2 : 1));
        i += pair ? 2 : 1;
    }
}
} // namespace

TileTone tileTone(QStringView text) {
    quint64 h = 0;
    // The mask keeps h within 31 bits, so the product cannot overflow 64. For "ab" h is 97, then
    // 97 * 31 + 98 = 3105, and 3105 mod 6 = 3 picks pink.
    forEachCodePoint(text, [&h](char32_t cp, QStringView) { h = (h * 31 + cp) & 0x7FFFFFFF; });
    return TileTone(h % 6);
}

// The limits belong to the upper tone: exactly 0.3 is orange and exactly 0.6 is teal.
MoleBarTone moleBarTone(double progress) {
    if (progress < 0.3)
        return MoleBarTone::red;
    if (progress < 0.6)
        return MoleBarTone::orange;
    return MoleBarTone::teal;
}

namespace {
bool isPinyinLetter(char32_t cp) {
    return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
}

// Extends the last run when the tone matches, so neighbouring runs always differ in tone and no
// run is empty.
void append(std::vector<LetterRun>& runs, QStringView piece, LetterTone tone) {
    if (piece.isEmpty())
        return;
    if (!runs.empty() && runs.back().tone == tone)
        runs.back().text += piece;
    else
        runs.push_back({piece.toString(), tone});
}
} // namespace

std::vector<LetterRun> pinyinRuns(QStringView pinyin, int typed) {
    std::vector<LetterRun> runs;
    int letters = 0;
    forEachCodePoint(pinyin, [&](char32_t cp, QStringView piece) {
        LetterTone tone = LetterTone::quiet;
        // Only letters advance the count. "nǐ hao" with 2 typed gives "n" typed, "ǐ " quiet, "h"
        // typed and "ao" pending.
        if (isPinyinLetter(cp))
            tone = letters++ < typed ? LetterTone::typed : LetterTone::pending;
        append(runs, piece, tone);
    });
    return runs;
}

std::vector<LetterRun> typedLetterRuns(QStringView word, int typed) {
    // The clamp keeps first() and sliced() within the word when `typed` is negative or too large.
    const qsizetype split = std::clamp<qsizetype>(typed, 0, word.size());
    std::vector<LetterRun> runs;
    append(runs, word.first(split), LetterTone::typed);
    append(runs, word.sliced(split), LetterTone::plain);
    return runs;
}

// The tighter side decides: 200 by 50 in 100 by 40 gives 0.5 and 0.8, so 0.5. Room of zero or less
// on a side that overflows gives 0.
double fitScale(QSizeF content, QSizeF room) {
    double scale = 1;
    if (content.width() > room.width() && content.width() > 0)
        scale = std::min(scale, std::max(room.width(), 0.0) / content.width());
    if (content.height() > room.height() && content.height() > 0)
        scale = std::min(scale, std::max(room.height(), 0.0) / content.height());
    return scale;
}

} // namespace keyquill::board
