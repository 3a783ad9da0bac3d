/*
 * Paints a three by three field of holes, the moles standing over them and the input capsule
 * below. The capsule is measured first because its height sets how much is left for the field; the
 * cells then place the holes and cards. Holes and cards are drawn as keyed pictures, while the
 * time bars go straight onto the board because they change with time. The board keeps no record of
 * moles: a paint reads them from the engine afresh.
 */
#include "games/board_mole.h"

#include "engine/mole_engine.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/soft_shadow.h"

#include <QFontMetricsF>

namespace keyquill {

namespace {

constexpr double boardPadding = 18;
constexpr double capsuleGap = 10;

// The empty hole at the bottom of a cell: a dark pill with a soft shadow.
class MoleHole {
public:
    static constexpr double height = 32;
    static constexpr double inset = 16;  // from the cell's sides
    static constexpr double bottom = 8;  // above the cell's bottom
    static constexpr double margin = 16; // room for the shadow in its pixmap
    // The visible pill without its shadow. The caller widens this by `margin` on all sides to get
    // the picture's rectangle.
    static QRectF body(const QRectF& cell) {
        return {cell.left() + inset, cell.bottom() - bottom - height, cell.width() - 2 * inset,
                height};
    }
    // Draws in the picture's own coordinates: the pill starts at (margin, margin), which leaves
    // the shadow room on each side.
    static void paint(QPainter& p, QSizeF body) {
        const QRectF r(QPointF(margin, margin), body);
        paintSoftShadow(p, r, {height / 2, 12, 3, withAlpha(Qt::black, 0.55)});
        p.setPen(QPen(boardWhite(0.08), 1));
        p.setBrush(QColor::fromRgb(0xFF070A14));
        // A one-pixel outline is centred on its path, so the path is drawn half a pixel inside,
        // with the radius reduced to match, to keep the stroke within the body.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), height / 2 - 0.5, height / 2 - 0.5);
    }
};

// A mole: a card over its hole with its word, the pinyin of a Chinese word, and its time bar.
class MoleCard {
public:
    static constexpr double inset = 8;   // from the cell's sides
    static constexpr double bottom = 22; // above the cell's bottom
    static constexpr double top = 6;     // the least room left above it in the cell
    static constexpr double padX = 12;
    static constexpr double padY = 10;
    static constexpr double pinyinGap = 2;
    static constexpr double barGap = 7;
    static constexpr double barHeight = 4;
    static constexpr double radius = 13;
    static constexpr double margin = 22; // room for the shadow in its pixmap

    static QFont textFont(bool chinese) {
        return chinese ? gameText(26, QFont::Bold) : gameText(21, QFont::Bold, 0, true);
    }
    static QFont pinyinFont() { return gameText(13, QFont::Normal, 0, true); }

    // The card's height before any shrinking.
    static double naturalHeight(const GameWord& w) {
        double h = padY + QFontMetricsF(textFont(w.isChinese)).height();
        if (w.isChinese)
            h += pinyinGap + QFontMetricsF(pinyinFont()).height();
        return std::ceil(h + barGap + barHeight + padY);
    }

    // The card in `cell`, and the factor its content is shrunk by to fit the cell's height.
    static std::pair<QRectF, double> place(const QRectF& cell, const GameWord& w) {
        const double natural = naturalHeight(w);
        const double room = cell.height() - bottom - top;
        const double scale = std::clamp(room / natural, 0.3, 1.0);
        const double h = std::round(natural * scale);
        return {
            QRectF(cell.left() + inset, cell.bottom() - bottom - h, cell.width() - 2 * inset, h),
            scale};
    }

    // Measured up from the card's bottom, in the space that naturalHeight() reserves below the
    // text. At scale 1 the bar starts 14 pixels above the bottom and is 24 narrower than the card.
    static QRectF bar(const QRectF& card, double scale) {
        return {card.left() + padX * scale, card.bottom() - (padY + barHeight) * scale,
                card.width() - 2 * padX * scale, barHeight * scale};
    }

    // Paints the card without its bar, its body at (margin, margin) and `body` in size.
    static void paint(QPainter& p, QSizeF body, double scale, const GameWord& w, bool active,
                      bool low) {
        const QRectF r(QPointF(margin, margin), body);
        paintSoftShadow(p, r, {radius, 16, 6, withAlpha(Qt::black, 0.4)});
        const QColor teal = AppColors::teal();
        const double border = active ? 1.6 : 1.0;
        // Being aimed at wins over low time, so an active mole keeps its teal border even when its
        // bar is red.
        p.setPen(QPen(active ? teal
                      : low  ? withAlpha(AppColors::red(), 0.55)
                             : boardWhite(0.12),
                      border));
        p.setBrush(active ? withAlpha(teal, 0.20) : QColor::fromRgb(0xFF181D30));
        // Half the border width is taken off each side, so the thicker active outline grows inward
        // and the card's outer edge stays put.
        const double half = border / 2;
        p.drawRoundedRect(r.adjusted(half, half, -half, -half), radius - half, radius - half);

        // Each line shrinks on its own to the card's inner width.
        const double innerWidth = r.width() - 2 * padX * scale;
        double y = r.top() + padY * scale;
        auto line = [&](const QFont& font, const QColor& color, const QString& text) {
            const QFontMetricsF metrics(font);
            // The text's width is compared after the card's own scale. At scale 0.8 with 100
            // pixels of room, a text 160 wide takes 128, so fit is 0.78125 and s is 0.625, which
            // makes it exactly 100 wide. Text that fits is never enlarged.
            const double fit =
                std::min(1.0, innerWidth / (metrics.horizontalAdvance(text) * scale));
            const double s = scale * fit;
            const double slot = metrics.height() * scale; // a narrowed line keeps its slot
            p.save();
            // The origin moves to the middle of the line's slot before scaling, so a narrowed line
            // shrinks towards its own centre and not towards a corner.
            p.translate(r.center().x(), y + slot / 2);
            p.scale(s, s);
            p.setFont(font);
            p.setPen(color);
            // Puts the text's centre on the origin: half its advance to the left, and the baseline
            // lowered by the ascent less half the line height.
            p.drawText(QPointF(-metrics.horizontalAdvance(text) / 2,
                               metrics.ascent() - metrics.height() / 2),
                       text);
            p.restore();
            y += slot;
        };
        line(textFont(w.isChinese), Qt::white, w.text);
        if (w.isChinese) {
            y += pinyinGap * scale;
            line(pinyinFont(), boardWhite(0.55), w.displayPinyin);
        }
    }

    static QColor barColor(double progress) {
        switch (board::moleBarTone(progress)) {
        case board::MoleBarTone::red:
            return AppColors::red();
        case board::MoleBarTone::orange:
            return AppColors::orange();
        case board::MoleBarTone::teal:
            return AppColors::teal();
        }
        // Reached only by a value outside the enum; it gives the function a result on every path.
        return AppColors::teal();
    }
};

} // namespace

MoleBoard::MoleBoard(MoleEngine& engine, QWidget* parent)
    : BoardView(parent)
    , engine_(engine) {}

// Cells run row by row, so index 3 * i + j is row i, column j, and a mole's `hole` is used as this
// index. With a size of 636 by 636 and a capsule 50 high, the field is 600 by 540 and a cell 200
// by 180.
std::array<QRectF, 9> MoleBoard::cells(QSizeF size, double capsuleHeight) {
    const QRectF field(boardPadding, boardPadding, size.width() - 2 * boardPadding,
                       size.height() - 2 * boardPadding - capsuleGap - capsuleHeight);
    const double w = field.width() / 3, h = field.height() / 3;
    std::array<QRectF, 9> out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[std::size_t(3 * i + j)] = QRectF(field.left() + j * w, field.top() + i * h, w, h);
    return out;
}

CapsuleModel MoleBoard::capsule() const {
    const bool chinese = engine_.level().script == GameScript::chinese;
    CapsuleModel m{.chinese = chinese,
                   .buffer = engine_.buffer(),
                   .hint = chinese ? QStringLiteral("输入地鼠词语的拼音")
                                   : QStringLiteral("敲出地鼠的单词"),
                   .targetText = std::nullopt,
                   .targetPinyin = std::nullopt,
                   .combo = engine_.combo()};
    // The target is filled in only while a mole is aimed at; otherwise the hint is all the capsule
    // has to offer.
    if (const MoleWord* mole = engine_.activeMole()) {
        m.targetText = mole->word.text;
        m.targetPinyin = mole->word.displayPinyin;
    }
    return m;
}

void MoleBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pieces_.beginFrame(p);
    // Built once and used both for measuring and for drawing, so the height that shaped the field
    // is that of the capsule drawn below it.
    const CapsuleModel capsule = this->capsule();
    const double capsuleHeight =
        BufferCapsule::pixmap(pieces_, capsule).deviceIndependentSize().height();
    const std::array<QRectF, 9> cells = MoleBoard::cells(size(), capsuleHeight);

    for (const QRectF& cell : cells) {
        const QRectF hole = MoleHole::body(cell);
        // The three columns are equally wide apart from floating-point noise. Rounding removes
        // that noise, so the nine holes normally end up with the same key; the height is constant
        // and need not be in it.
        const QSizeF body(std::round(hole.width()), hole.height());
        pieces_.draw(
            p, QStringLiteral("hole:%1").arg(body.width()),
            hole.topLeft() - QPointF(MoleHole::margin, MoleHole::margin),
            [&] { return body + 2 * QSizeF(MoleHole::margin, MoleHole::margin); },
            [&](QPainter& q, QSizeF) { MoleHole::paint(q, body); });
    }

    const std::optional<int> active = engine_.activeID();
    // A second pass, after the holes are done, so that no hole is painted over a card that reaches
    // into a neighbouring cell.
    for (const MoleWord& mole : engine_.moles()) {
        // A hole number outside 0 to 8 has no cell; skipping it keeps the array access in range.
        if (mole.hole < 0 || mole.hole >= int(cells.size()))
            continue;
        const QRectF& cell = cells[std::size_t(mole.hole)];
        const auto placed = MoleCard::place(cell, mole.word);
        const QRectF card = placed.first;
        const double scale = placed.second;
        const bool isActive = active && *active == mole.id;
        const double progress = mole.progress();
        // Uses the same threshold as the bar's colour, so the border turns red together with the
        // bar, unless the mole is active.
        const bool low = board::moleBarTone(progress) == board::MoleBarTone::red;
        const QSizeF body(std::round(card.width()), card.height());
        // The key names what varies for one mole: its aim, its low state and the body's size.
        // Progress is left out, or the picture would need a new key for nearly each step of the
        // bar.
        pieces_.draw(
            p,
            QStringLiteral("mole:%1:%2:%3:%4x%5")
                .arg(mole.id)
                .arg(int(isActive))
                .arg(int(low))
                .arg(body.width())
                .arg(body.height()),
            card.topLeft() - QPointF(MoleCard::margin, MoleCard::margin),
            [&] { return body + 2 * QSizeF(MoleCard::margin, MoleCard::margin); },
            [&](QPainter& q, QSizeF) {
                MoleCard::paint(q, body, scale, mole.word, isActive, low);
            });

        // Starts from the snapped corner and the rounded body instead of the raw card, so
        // fractional cell positions do not shift the bar against the card picture.
        const QRectF track = MoleCard::bar(
            QRectF(QPointF(pieces_.snap(card.left()), pieces_.snap(card.top())), body), scale);
        const double r = track.height() / 2;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(boardWhite(0.10));
        p.drawRoundedRect(track, r, r);
        // With no time left only the faint track remains. At progress 0.25 a track 100 wide gets
        // 25 pixels of red.
        if (progress > 0) {
            p.setBrush(MoleCard::barColor(progress));
            p.drawRoundedRect(
                QRectF(track.topLeft(), QSizeF(track.width() * progress, track.height())), r, r);
        }
    }

    // The first and last cells together span the field again. Adding the gap and the capsule's
    // height puts the capsule's bottom edge at the board's height less the padding, the space that
    // cells() set aside.
    const QRectF field = cells.front().united(cells.back());
    BufferCapsule::draw(p, pieces_, width() / 2.0, field.bottom() + capsuleGap + capsuleHeight,
                        capsule);
    pieces_.endFrame();
}

} // namespace keyquill
