/*
 * Paints the tile board from the engine's fields. The engine's notifications reach engineChanged,
 * which compares a string of what the board depends on with the last one and asks for a repaint
 * only when they differ. The paint then works from the bottom up: it measures the badge and the
 * capsule, gives the grid the height they leave, and draws each tile as a keyed piece through
 * pieces_. Those draws must lie between beginFrame and endFrame.
 */
#include "games/board_tile.h"

#include "engine/tile_engine.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"

#include <QFontMetricsF>
#include <QLinearGradient>

namespace keyquill {

namespace {

constexpr double boardPadding = 18;
// Used between columns and between rows alike.
constexpr double cellGap = 12;
constexpr double footerGap = 8; // between the grid and the badge row
// Between the badge and the capsule when they share a row.
constexpr double footerSpacing = 12;
constexpr double footerRunSpacing = 8; // between the badge and the capsule when they wrap

// With no default case the compiler can warn about a tone that has no colour here; the return
// after the switch serves values outside the enumerators.
QColor toneColor(board::TileTone tone) {
    switch (tone) {
    case board::TileTone::accent:
        return AppColors::accent();
    case board::TileTone::teal:
        return AppColors::teal();
    case board::TileTone::orange:
        return AppColors::orange();
    case board::TileTone::pink:
        return AppColors::pink();
    case board::TileTone::indigo:
        return AppColors::indigo();
    case board::TileTone::green:
        return AppColors::green();
    }
    return AppColors::accent();
}

// One tile: a tinted card with its word, and for a Chinese word the pinyin with the typed
// letters lit, shrunk as a whole to fit the card.
class TileSlot {
public:
    static constexpr double radius = 14;
    static constexpr double pad = 16;
    static constexpr double pinyinGap = 6;
    static constexpr double pinyinSize = 15;

    static QFont textFont(bool chinese) {
        return chinese ? gameText(38, QFont::Bold) : gameText(28, QFont::Bold, 0, true);
    }

    // Draws with the tile's top left corner at the origin. A tile counts as active once at least
    // one letter is typed on it, which gives it a stronger tint and a thicker yellow border. The
    // painter is left moved and scaled, since nothing here restores it.
    static void paint(QPainter& p, QSizeF size, const GameWord& w, int typed) {
        const bool active = typed > 0;
        const QColor c = toneColor(board::tileTone(w.text));
        const QRectF body(QPointF(0, 0), size);
        QLinearGradient fill(body.topLeft(), body.bottomRight());
        fill.setColorAt(0, withAlpha(c, active ? 0.34 : 0.20));
        fill.setColorAt(1, withAlpha(c, active ? 0.16 : 0.08));
        const double border = active ? 1.8 : 1.0;
        p.setPen(QPen(active ? AppColors::yellow() : withAlpha(c, 0.38), border));
        p.setBrush(fill);
        // A stroke lies half on each side of its path, so the path moves in by half the pen to
        // keep the border inside the tile: a 1.8 border gives an inset of 0.9 and a corner radius
        // of 13.1.
        const double half = border / 2;
        p.drawRoundedRect(body.adjusted(half, half, -half, -half), radius - half, radius - half);

        const QFont font = textFont(w.isChinese);
        const QFontMetricsF metrics(font);
        const double textWidth = metrics.horizontalAdvance(w.text);
        QSizeF content(textWidth, metrics.height());
        QSizeF pinyin;
        // The pinyin goes under the word, so the heights add up with the gap between them, while
        // the wider of the two sets the width.
        if (w.isChinese) {
            pinyin = PinyinRunText::size(w.displayPinyin, pinyinSize);
            content = {std::max(textWidth, pinyin.width()),
                       content.height() + pinyinGap + pinyin.height()};
        }
        // The padding is taken off before fitting: a tile of 200 by 120 leaves 168 by 88 for the
        // word and its pinyin.
        const double scale = board::fitScale(content, body.adjusted(pad, pad, -pad, -pad).size());
        // The move comes before the scaling, so the centre itself is not scaled. From here on
        // coordinates are unscaled and measured from the middle of the tile.
        p.translate(body.center());
        p.scale(scale, scale);
        const double top = -content.height() / 2;
        p.setFont(font);
        p.setPen(Qt::white);
        // drawText takes the baseline, not the top of the text, hence the ascent.
        p.drawText(QPointF(-textWidth / 2, top + metrics.ascent()), w.text);
        if (w.isChinese)
            PinyinRunText::paint(p,
                                 QPointF(-pinyin.width() / 2, top + metrics.height() + pinyinGap),
                                 w.displayPinyin, typed, active, pinyinSize);
    }
};

// The screen's number and how many tiles are left on it, on a teal pill.
class ScreenBadge {
public:
    static constexpr double padX = 12;
    static constexpr double padY = 5;
    static QFont font() { return gameText(13, QFont::Bold); }
    // Rounded up to whole pixels, so the text and its padding are never cut short.
    static QSizeF size(const QString& text) {
        const QFontMetricsF metrics(font());
        return {std::ceil(metrics.horizontalAdvance(text) + 2 * padX),
                std::ceil(metrics.height() + 2 * padY)};
    }
    static void paint(QPainter& p, QSizeF size, const QString& text) {
        const QColor teal = AppColors::teal();
        const QRectF body(QPointF(0, 0), size);
        p.setPen(QPen(withAlpha(teal, 0.45), 1));
        p.setBrush(withAlpha(teal, 0.16));
        // Half the height of the inset outline, which makes the ends half circles: a pill 26 high
        // has an outline 25 high and a radius of 12.5.
        const double r = size.height() / 2 - 0.5;
        p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        p.setFont(font());
        p.setPen(teal);
        p.drawText(body, Qt::AlignCenter, text);
    }
};

} // namespace

// shown() reads engine_, so engine_ must stay declared before shown_. Starting from the current
// state keeps a first notification that changes nothing from repainting.
TileBoard::TileBoard(TileEngine& engine, QWidget* parent)
    : BoardView(parent)
    , engine_(engine)
    , shown_(shown()) {}

// Whatever can alter the picture has to be reflected here, or the board keeps showing the old one.
// The separator keeps neighbouring fields apart: without it the ids 1 and 23 would read the same
// as 12 and 3. No active tile is written as -1.
QString TileBoard::shown() const {
    const QChar sep(0x1f);
    QString s = engine_.level().id + sep + QString::number(int(engine_.state())) + sep +
                engine_.buffer() + sep + QString::number(engine_.activeID().value_or(-1)) + sep +
                QString::number(engine_.screenIndex()) + sep + QString::number(engine_.combo()) +
                sep + QString::number(engine_.screenSize());
    // A tile enters by its id alone, so its word and slot are taken as fixed for that id.
    for (const WordTile& t : engine_.tiles())
        s += sep + QString::number(t.id);
    return s;
}

void TileBoard::engineChanged() {
    // The local variable hides the method of the same name, so the call needs this->.
    QString shown = this->shown();
    if (shown == shown_)
        return;
    shown_ = std::move(shown);
    update();
}

CapsuleModel TileBoard::capsule() const {
    const bool chinese = engine_.level().script == GameScript::chinese;
    CapsuleModel m{.chinese = chinese,
                   .buffer = engine_.buffer(),
                   .hint = chinese ? QStringLiteral("输入任意词块的拼音")
                                   : QStringLiteral("敲出任意词块的单词"),
                   .targetText = std::nullopt,
                   .targetPinyin = std::nullopt,
                   .combo = engine_.combo()};
    // Without an active tile's word both targets stay empty and the capsule model carries only the
    // hint and the buffer.
    if (const GameWord* w = engine_.activeTileWord()) {
        m.targetText = w->text;
        m.targetPinyin = w->displayPinyin;
    }
    return m;
}

QString TileBoard::badgeText() const {
    return QStringLiteral("第 %1 屏 · 还剩 %2 个")
        .arg(engine_.screenIndex())
        .arg(engine_.remainingOnScreen());
}

// The result points at tiles rather than copying them; paintEvent builds it afresh for each paint
// and does not keep it.
std::vector<const WordTile*> TileBoard::cells() const {
    std::vector<const WordTile*> cells(
        std::size_t(board::tileGridShape(engine_.screenSize()).cells()), nullptr);
    // A slot outside the grid is skipped, and of two tiles with the same slot the later one wins.
    for (const WordTile& t : engine_.tiles())
        if (t.slot >= 0 && std::size_t(t.slot) < cells.size())
            cells[std::size_t(t.slot)] = &t;
    return cells;
}

void TileBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pieces_.beginFrame(p);
    const QRectF area =
        QRectF(rect()).adjusted(boardPadding, boardPadding, -boardPadding, -boardPadding);

    // The footer: the badge beside the capsule, or above it when both do not fit in one row.
    const QString badge = badgeText();
    const QSizeF badgeSize = ScreenBadge::size(badge);
    const CapsuleModel capsule = this->capsule();
    const QSizeF capsuleSize = BufferCapsule::size(capsule);
    // A badge 130 wide and a capsule 300 wide need 442 with the spacing. A board 460 wide has only
    // 424 inside its padding, so there they stack.
    const bool oneRow = badgeSize.width() + footerSpacing + capsuleSize.width() <= area.width();
    const double footerHeight = oneRow
                                    ? std::max(badgeSize.height(), capsuleSize.height())
                                    : badgeSize.height() + footerRunSpacing + capsuleSize.height();

    const board::TileGridShape shape = board::tileGridShape(engine_.screenSize());
    const QRectF grid(area.left(), area.top(), area.width(),
                      area.height() - footerGap - footerHeight);
    // The gaps come off first: four columns in a width of 836 leave 800, so 200 for each cell.
    const double cellWidth = (grid.width() - (shape.columns - 1) * cellGap) / shape.columns;
    const double cellHeight = (grid.height() - (shape.rows - 1) * cellGap) / shape.rows;
    const int typed = int(engine_.buffer().size());
    const std::optional<int> active = engine_.activeID();
    const std::vector<const WordTile*> cells = this->cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const WordTile* tile = cells[i];
        // On a board too small for its gaps and footer the cell size drops to zero or below, and
        // no tile is drawn.
        if (!tile || cellWidth <= 0 || cellHeight <= 0)
            continue;
        // Slots run in reading order: with four columns, slot 6 is in row 1, column 2, both
        // counted from 0.
        const int row = int(i) / shape.columns, column = int(i) % shape.columns;
        const QPointF at(grid.left() + column * (cellWidth + cellGap),
                         grid.top() + row * (cellHeight + cellGap));
        const QSizeF size(std::round(cellWidth), std::round(cellHeight));
        // Tiles other than the active one get 0, so their keys stay the same while the player
        // types.
        const int tileTyped = active && *active == tile->id ? typed : 0;
        // The key names what the tile's picture depends on: the id stands for the word, then come
        // the typed count and the rounded size. Anything new that TileSlot::paint draws from must
        // join it.
        pieces_.draw(
            p,
            QStringLiteral("tile:%1:%2:%3x%4")
                .arg(tile->id)
                .arg(tileTyped)
                .arg(size.width())
                .arg(size.height()),
            at, [&] { return size; },
            [&](QPainter& q, QSizeF s) { TileSlot::paint(q, s, tile->word, tileTyped); });
    }

    const double footerTop = grid.bottom() + footerGap;
    const double cx = area.center().x();
    auto drawBadge = [&](QPointF at) {
        pieces_.draw(
            p, QStringLiteral("badge:") + badge, at, [&] { return badgeSize; },
            [&](QPainter& q, QSizeF s) { ScreenBadge::paint(q, s, badge); });
    };
    // Badge and capsule are centred as one group. The capsule is placed by its middle and its
    // bottom edge: in a footer 50 high, a capsule 40 high ends 45 below the footer's top, leaving
    // 5 on either side.
    if (oneRow) {
        const double left = cx - (badgeSize.width() + footerSpacing + capsuleSize.width()) / 2;
        drawBadge({left, footerTop + (footerHeight - badgeSize.height()) / 2});
        const double capsuleLeft = left + badgeSize.width() + footerSpacing;
        BufferCapsule::draw(p, pieces_, capsuleLeft + capsuleSize.width() / 2,
                            footerTop + (footerHeight + capsuleSize.height()) / 2, capsule);
    } else {
        // The badge sits at the footer's top and the capsule ends at its bottom; footerHeight
        // already includes the gap between them.
        drawBadge({cx - badgeSize.width() / 2, footerTop});
        BufferCapsule::draw(p, pieces_, cx, footerTop + footerHeight, capsule);
    }
    pieces_.endFrame();
}

} // namespace keyquill
