#pragma once

#include <QSizeF>
#include <QString>
#include <QStringView>

#include <vector>

// The arithmetic of the game boards, apart from any painting: where the danger starts, the
// dashes of the danger line, the tile grid, the colours chosen by hashing and by progress, the
// letters of a pinyin that light up, and the values of a burst at a moment of its animation.

namespace keyquill::board {

// Falling words -------------------------------------------------------------------------------

// A falling word lower than this (strictly) is drawn in the danger colours.
constexpr double dangerFrom = 0.78;
constexpr bool isInDanger(double y) {
    return y > dangerFrom;
}

// The danger line runs across the board at this share of its height.
constexpr double dangerLineAt = 0.945;
constexpr double dangerLineInset = 18; // from each side
constexpr double dashLength = 7;
constexpr double dashPeriod = 14;

struct Dash {
    double from, to; // x, left to right
    friend bool operator==(const Dash&, const Dash&) = default;
};
// The dashes of the danger line on a board `width` wide: one every 14 pixels from 18 inside the
// left edge, 7 long, the last one cut 18 inside the right edge.
std::vector<Dash> dangerDashes(double width);

// Bursts -------------------------------------------------------------------------------------

// A burst plays once over this long; from then on it is fully transparent.
constexpr double burstMs = 580;

// What a burst looks like `elapsedMs` after the board first saw it. t is the eased time, 0 to 1.
struct BurstFrame {
    double t = 0;
    double ringScale = 0.5; // of a 30-pixel ring with a 2-pixel outline
    double ringOpacity = 1;
    double sparkDistance = 4; // from the centre
    double sparkScale = 1;    // of discs of 6 (even sparks) and 4 (odd) pixels
    double sparkOpacity = 1;
    double textLift = 0; // the "+points" text rises this far
    double textOpacity = 1;

    bool visible() const { return t < 1; }
};
BurstFrame burstFrameAt(double elapsedMs);

// Tiles --------------------------------------------------------------------------------------

struct TileGridShape {
    int columns = 3;
    int rows = 1;
    int cells() const { return columns * rows; }
    friend bool operator==(const TileGridShape&, const TileGridShape&) = default;
};
// 4 columns for a screen of more than 9 tiles, else 3; as many rows as the tiles need, 1 to 3.
TileGridShape tileGridShape(int screenSize);

// The tile colours, in the order the hash picks them.
enum class TileTone { accent, teal, orange, pink, indigo, green };
// The same text always gets the same colour: a hash over its code points (a surrogate pair
// counts once), h = (31 h + cp) AND 0x7FFFFFFF, entry h mod 6.
TileTone tileTone(QStringView text);

// Moles --------------------------------------------------------------------------------------

enum class MoleBarTone { red, orange, teal };
// The colour of a mole's time bar by the share of its time left.
MoleBarTone moleBarTone(double progress);

// Typed letters ------------------------------------------------------------------------------

// How a piece of a pinyin or a word is lit.
enum class LetterTone {
    typed,   // yellow
    pending, // a letter still to type: white at 80 % (highlighted) or 45 %
    quiet,   // tone-marked vowels, spaces, apostrophes: white at 30 %, never counted
    plain,   // a word's letter still to type: white at 92 %
};

struct LetterRun {
    QString text;
    LetterTone tone;
    friend bool operator==(const LetterRun&, const LetterRun&) = default;
};

// A pinyin split into runs: its letters a to z (either case) are counted from 0 and those
// below `typed` are typed; every other code point is quiet and not counted. Neighbouring code
// points of one tone share a run.
std::vector<LetterRun> pinyinRuns(QStringView pinyin, int typed);

// A word with its first `typed` UTF-16 characters typed and the rest plain.
std::vector<LetterRun> typedLetterRuns(QStringView word, int typed);

// Fitting ------------------------------------------------------------------------------------

// The factor that shrinks `content` to fit `room`; never above 1 (content is not enlarged).
double fitScale(QSizeF content, QSizeF room);

} // namespace keyquill::board
