/*
 * Paints the falling words, their bursts, the danger line and the capsule, and works out how
 * little must be repainted after an engine change. A paint records what it drew and where;
 * engineChanged() compares the engine with that record and asks Qt for a region or for the whole
 * widget. Bursts are matched by id to the time the board first saw them, which sets their look.
 * Anything new that is drawn here and can change between ticks needs a place both in the record
 * and in the comparison.
 */
#include "games/board_falling.h"

#include "engine/game_engine.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"

#include <QFontMetricsF>
#include <QPaintEvent>

#include <algorithm>

namespace keyquill {

namespace {

constexpr double capsuleBottomGap = 16;
// The timer interval, 1000 / 16 or about 62 frames a second at best.
constexpr int frameMs = 16;

// One falling word: a pill with a coloured dot and the word, and for a Chinese word its pinyin
// underneath with the typed letters lit.
class FallingWordView {
public:
    static constexpr double padX = 14;
    static constexpr double padY = 6;
    static constexpr double dot = 5;
    static constexpr double dotGap = 6;
    static constexpr double pinyinSize = 13;

    static QFont textFont(bool chinese) {
        return chinese ? gameText(25, QFont::DemiBold) : gameText(20, QFont::DemiBold, 0, true);
    }

    // Measures with the same font and paddings as paint(), so the two must change together. The
    // size depends on the word alone, not on typed letters or danger; changedRegion() relies on
    // that when it reuses a word's old rectangle.
    static QSizeF size(const FallingWord& w) {
        const QFontMetricsF metrics(textFont(w.isChinese));
        double width = dot + dotGap + metrics.horizontalAdvance(w.text);
        double height = metrics.height();
        if (w.isChinese) {
            const QSizeF pinyin = PinyinRunText::size(w.displayPinyin, pinyinSize);
            width = std::max(width, pinyin.width());
            height += pinyin.height();
        }
        return {std::ceil(width + 2 * padX), std::ceil(height + 2 * padY)};
    }

    static void paint(QPainter& p, QSizeF size, const FallingWord& w, int typed, bool danger) {
        const QRectF body(QPointF(0, 0), size);
        const QColor red = AppColors::red();
        paintPill(p, body, danger ? withAlpha(red, 0.22) : withAlpha(Qt::black, 0.35),
                  danger ? withAlpha(red, 0.7) : boardWhite(0.12));

        // The dot and word are centred as one line, so a pinyin wider than the word leaves equal
        // room on both sides of them.
        const QFont font = textFont(w.isChinese);
        const QFontMetricsF metrics(font);
        const double lineWidth = dot + dotGap + metrics.horizontalAdvance(w.text);
        const double left = (size.width() - lineWidth) / 2;
        const double top = padY;
        p.setPen(Qt::NoPen);
        // fromHsvF() accepts only components from 0 to 1, hence the clamp.
        p.setBrush(QColor::fromHsvF(std::clamp(w.hue, 0.0, 1.0), 0.55, 0.95));
        p.drawEllipse(QPointF(left + dot / 2, top + metrics.height() / 2), dot / 2, dot / 2);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QPointF(left + dot + dotGap, top + metrics.ascent()), w.text);

        if (w.isChinese) {
            const QSizeF pinyin = PinyinRunText::size(w.displayPinyin, pinyinSize);
            PinyinRunText::paint(
                p, QPointF((size.width() - pinyin.width()) / 2, top + metrics.height()),
                w.displayPinyin, typed, typed > 0, pinyinSize);
        }
    }
};

// The dashed line that words must not reach, in red at 35 %.
void paintDangerLine(QPainter& p, QSizeF board) {
    // Half a pixel is taken off because the line is one pixel high and its centre should lie on
    // the share: a height of 500 gives 472.5, so the line fills row 472 to 473.
    const double y = std::round(board.height() * board::dangerLineAt - 0.5);
    const QColor color = withAlpha(AppColors::red(), 0.35);
    for (const board::Dash& d : board::dangerDashes(board.width()))
        p.fillRect(QRectF(d.from, y, d.to - d.from, 1), color);
}

} // namespace

FallingBoard::FallingBoard(GameEngine& engine, const Clock& clock, QWidget* parent)
    : BoardView(parent)
    , engine_(engine)
    , clock_(clock) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(frameMs);
    // Ticks repaint the whole board. The timer is checked after the update is requested, so the
    // tick that finds the last burst over still gets its frame painted, without the burst, before
    // the timer rests.
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        update();
        syncFrameTimer();
    });
    trackBursts();
}

// Bursts are noted first, so a new one starts its age at this change and not at a later paint. An
// absent region means the whole board, unlike an empty one, which would repaint nothing.
void FallingBoard::engineChanged() {
    trackBursts();
    if (const std::optional<QRegion> region = changedRegion())
        update(*region);
    else
        update();
}

QRect FallingBoard::burstBounds(double x, double y) const {
    return WordBurstView::bounds(QPointF(x * width(), y * height())).toAlignedRect();
}

// Compares with the last painted frame, not with the previous engine change, so several changes
// before one paint are all still found.
std::optional<QRegion> FallingBoard::changedRegion() {
    // Without a frame of the present size the recorded rectangles mean nothing.
    if (!painted_ || paintedSize_ != size())
        return std::nullopt;
    const std::vector<FallingWord>& words = engine_.words();
    const std::optional<int> active = engine_.activeID();
    const int typed = int(engine_.buffer().size());
    QRegion region;
    std::size_t matched = 0;
    for (const FallingWord& w : words) {
        const auto was = std::find_if(paintedWords_.begin(), paintedWords_.end(),
                                      [&w](const PaintedWord& p) { return p.id == w.id; });
        // Exact comparison of doubles works here because the record holds plain copies of the
        // engine's values; a word that did not move compares equal.
        if (was == paintedWords_.end() || was->x != w.x || was->y != w.y)
            return std::nullopt; // a tick moved the words, or a word is new
        ++matched;
        // The buffer belongs to the aimed word; the others count as having 0 letters typed, as in
        // paintEvent().
        const int wordTyped = active && *active == w.id ? typed : 0;
        // The old rectangle is enough, since the word has neither moved nor changed size.
        if (was->typed != wordTyped || was->danger != board::isInDanger(w.y))
            region += was->rect;
    }
    // Words that left the board (cleared ones turn into bursts).
    if (matched != paintedWords_.size())
        for (const PaintedWord& p : paintedWords_)
            if (std::none_of(words.begin(), words.end(),
                             [&p](const FallingWord& w) { return w.id == p.id; }))
                region += p.rect;
    // Old places must be erased and current ones drawn, so both sets go in. A burst that has
    // stayed is simply covered twice.
    for (const QRect& r : paintedBursts_)
        region += r;
    for (const WordBurst& b : engine_.bursts())
        region += burstBounds(b.x, b.y);
    // The capsule's rectangle may differ with its content, so the old and the new one are both
    // covered. Out of play only the old one is added, which erases it.
    region += paintedCapsule_;
    if (engine_.state() == GameState::playing)
        region +=
            BufferCapsule::rect(pieces_, width() / 2.0, height() - capsuleBottomGap, capsule())
                .toAlignedRect();
    return region;
}

// Keeps one entry for each burst the engine holds. A known id keeps its first time, so further
// changes do not restart its animation, and dropping removed ids keeps the list from growing.
void FallingBoard::trackBursts() {
    const std::vector<WordBurst>& bursts = engine_.bursts();
    std::erase_if(seen_, [&bursts](const SeenBurst& s) {
        return std::none_of(bursts.begin(), bursts.end(),
                            [&s](const WordBurst& b) { return b.id == s.id; });
    });
    for (const WordBurst& b : bursts)
        if (std::none_of(seen_.begin(), seen_.end(),
                         [&b](const SeenBurst& s) { return s.id == b.id; }))
            seen_.push_back({b.id, clock_.steadyMicros()});
    syncFrameTimer();
}

double FallingBoard::ageMs(const SeenBurst& seen) const {
    return double(clock_.steadyMicros() - seen.firstSeen) / 1000.0;
}

// Must run after the burst list changes and on each timer tick, as a burst's end by age brings no
// engine change by itself.
void FallingBoard::syncFrameTimer() {
    const bool playing = engine_.state() == GameState::playing;
    const bool burstPlaying = std::any_of(seen_.begin(), seen_.end(), [this](const SeenBurst& s) {
        return ageMs(s) < board::burstMs;
    });
    if (!playing && burstPlaying) {
        // Calling start() on a running QTimer begins its interval anew, so frequent changes could
        // keep putting off the next frame.
        if (!frameTimer_.isActive())
            frameTimer_.start();
    } else {
        frameTimer_.stop();
    }
}

// Finished bursts are left out even while the engine still holds them; their entries remain so
// that they do not begin again.
std::vector<FallingBoard::LiveBurst> FallingBoard::liveBursts() const {
    std::vector<LiveBurst> live;
    for (const SeenBurst& s : seen_) {
        const board::BurstFrame frame = board::burstFrameAt(ageMs(s));
        if (frame.visible())
            live.push_back({s.id, frame});
    }
    return live;
}

CapsuleModel FallingBoard::capsule() const {
    const bool chinese = engine_.level().script == GameScript::chinese;
    CapsuleModel m{.chinese = chinese,
                   .buffer = engine_.buffer(),
                   .hint = chinese ? QStringLiteral("输入词语的拼音")
                                   : QStringLiteral("输入单词的首字母"),
                   .targetText = std::nullopt,
                   .targetPinyin = std::nullopt,
                   .combo = engine_.combo()};
    // Without an aimed word both targets stay unset and the capsule has the hint to show.
    if (const FallingWord* w = engine_.activeWord()) {
        m.targetText = w->text;
        m.targetPinyin = w->displayPinyin;
    }
    return m;
}

// Rebuilds the whole record even when Qt asked for a small region, because the next comparison
// needs all words and bursts, not just the repainted ones.
void FallingBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pieces_.beginFrame(p);
    const QSizeF board = size();
    const std::optional<int> active = engine_.activeID();
    const int typed = int(engine_.buffer().size());

    paintedWords_.clear();
    for (const FallingWord& w : engine_.words()) {
        const int wordTyped = active && *active == w.id ? typed : 0;
        const bool danger = board::isInDanger(w.y);
        // The key holds the word's id and the two values its look depends on besides the word.
        // Position is left out, so a word that only moves keeps its key.
        const QRectF at = pieces_.drawCentred(
            p, QStringLiteral("word:%1:%2:%3").arg(w.id).arg(wordTyped).arg(int(danger)),
            QPointF(w.x * board.width(), w.y * board.height()),
            [&] { return FallingWordView::size(w); },
            [&](QPainter& q, QSizeF size) {
                FallingWordView::paint(q, size, w, wordTyped, danger);
            });
        paintedWords_.push_back({w.id, w.x, w.y, wordTyped, danger, at.toAlignedRect()});
    }

    paintedBursts_.clear();
    for (const WordBurst& b : engine_.bursts()) {
        paintedBursts_.push_back(burstBounds(b.x, b.y));
        const auto seen = std::find_if(seen_.begin(), seen_.end(),
                                       [&b](const SeenBurst& s) { return s.id == b.id; });
        // A burst the board has not been told about yet starts now.
        const board::BurstFrame frame =
            board::burstFrameAt(seen == seen_.end() ? 0.0 : ageMs(*seen));
        WordBurstView::paint(p, pieces_, QPointF(b.x * board.width(), b.y * board.height()), b,
                             frame);
    }

    paintDangerLine(p, board);

    // Cleared first, so that out of play no stale rectangle is left for the next comparison.
    paintedCapsule_ = {};
    if (engine_.state() == GameState::playing)
        paintedCapsule_ = BufferCapsule::draw(p, pieces_, board.width() / 2,
                                              board.height() - capsuleBottomGap, capsule())
                              .toAlignedRect();
    pieces_.endFrame();
    // Set last, once the record is complete and matches this size.
    painted_ = true;
    paintedSize_ = size();
}

} // namespace keyquill
