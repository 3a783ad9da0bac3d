/*
 * Paints the speed game's board as one centred column: a caption, a card with the current word,
 * the input capsule and a row of upcoming words. The engine holds the game; the board keeps a
 * string that sums up what it last showed and asks for a repaint when that string changes. The
 * paint event measures the parts, adds up the column, shrinks it if it is too large and then
 * copies the parts from the piece cache, top to bottom. Without a current word a waiting text
 * takes the column's place.
 */
#include "games/board_speed.h"

#include "engine/speed_run_engine.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/soft_shadow.h"

#include <QFontMetricsF>

namespace keyquill {

namespace {

constexpr double captionGap = 12;
constexpr double cardGap = 16;
constexpr double upcomingGap = 22;
constexpr double boardPadding = 24;

// The current word on a large dark card with a pink glow under it.
class SpeedCard {
public:
    static constexpr double radius = 24;
    static constexpr double minWidth = 320;
    static constexpr double padX = 44;
    static constexpr double padY = 24;
    static constexpr double pinyinGap = 10;
    static constexpr double pinyinSize = 22;
    static constexpr double englishSize = 50;
    static constexpr double margin = 64; // room for the shadow around the card in its pixmap
    // The colour is left empty here; paint() sets it on a copy, so this shared value stays
    // unchanged.
    static inline const SoftShadow shadow{radius, 40, 18, {}};

    static QFont chineseFont() { return gameText(58, QFont::Bold); }

    // The typed count plays no part, so the card keeps its size while letters light up. An English
    // word 200 wide gives 200 + 2 × 44 = 288, raised to 320; one 300 wide gives 388.
    static QSizeF body(const GameWord& w) {
        QSizeF content;
        if (w.isChinese) {
            const QFontMetricsF metrics(chineseFont());
            const QSizeF pinyin = PinyinRunText::size(w.displayPinyin, pinyinSize);
            content = {std::max(metrics.horizontalAdvance(w.text), pinyin.width()),
                       metrics.height() + pinyinGap + pinyin.height()};
        } else {
            content = TypedLetterText::size(w.text, englishSize);
        }
        return {std::ceil(std::max(minWidth, content.width() + 2 * padX)),
                std::ceil(content.height() + 2 * padY)};
    }

    // Paints the card with its body at (margin, margin).
    static void paint(QPainter& p, const GameWord& w, int typed) {
        const QRectF body(QPointF(margin, margin), SpeedCard::body(w));
        SoftShadow glow = shadow;
        glow.color = withAlpha(AppColors::pink(), 0.16);
        paintSoftShadow(p, body, glow);
        p.setPen(QPen(boardWhite(0.10), 1));
        p.setBrush(withAlpha(Qt::black, 0.32));
        p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

        if (w.isChinese) {
            const QFont font = chineseFont();
            const QFontMetricsF metrics(font);
            const QSizeF pinyin = PinyinRunText::size(w.displayPinyin, pinyinSize);
            const double contentHeight = metrics.height() + pinyinGap + pinyin.height();
            // Repeats the content height of body() without its padding and rounding, to centre
            // word and pinyin as one block. Fonts and gap have to match those in body(), or the
            // text would drift off the space made for it.
            const double top = body.center().y() - contentHeight / 2;
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QPointF(body.center().x() - metrics.horizontalAdvance(w.text) / 2,
                               top + metrics.ascent()),
                       w.text);
            // The untyped letters brighten as soon as the first letter is typed.
            PinyinRunText::paint(
                p,
                QPointF(body.center().x() - pinyin.width() / 2, top + metrics.height() + pinyinGap),
                w.displayPinyin, typed, typed > 0, pinyinSize);
        } else {
            const QSizeF text = TypedLetterText::size(w.text, englishSize);
            TypedLetterText::paint(p, body.center() - QPointF(text.width() / 2, text.height() / 2),
                                   w.text, typed, englishSize);
        }
    }
};

QFont captionFont() {
    return gameText(13, QFont::DemiBold, 1.6);
}
QFont upcomingLabelFont() {
    return gameText(12, QFont::DemiBold);
}
QFont upcomingWordFont(bool chinese) {
    return gameText(13.5, QFont::DemiBold, 0, !chinese);
}
constexpr double pillPadX = 12;
constexpr double pillPadY = 5;
constexpr double pillGap = 7;
constexpr double labelGap = 10;

// Has to add up the same gaps and padding that paintUpcoming walks through, or the row is cut off.
// With a label 50 wide and words of 30 and 40: 50 + (10 + 30 + 24) + (7 + 40 + 24) = 185. The
// address comparison finds the first word, which follows the label at labelGap instead of pillGap.
QSizeF measureUpcoming(std::span<const GameWord> words) {
    const QFontMetricsF label(upcomingLabelFont());
    double width = label.horizontalAdvance(QStringLiteral("即将出现"));
    double height = label.height();
    for (const GameWord& w : words) {
        const QFontMetricsF metrics(upcomingWordFont(w.isChinese));
        width += (&w == words.data() ? labelGap : pillGap) + metrics.horizontalAdvance(w.text) +
                 2 * pillPadX;
        height = std::max(height, metrics.height() + 2 * pillPadY);
    }
    return {std::ceil(width), std::ceil(height)};
}

void paintUpcoming(QPainter& p, QSizeF size, std::span<const GameWord> words) {
    const double mid = size.height() / 2;
    const QFont label = upcomingLabelFont();
    const QFontMetricsF labelMetrics(label);
    p.setFont(label);
    p.setPen(boardWhite(0.35));
    const QString caption = QStringLiteral("即将出现");
    p.drawText(QPointF(0, mid - labelMetrics.height() / 2 + labelMetrics.ascent()), caption);
    double x = labelMetrics.horizontalAdvance(caption) + labelGap;
    for (const GameWord& w : words) {
        const QFont font = upcomingWordFont(w.isChinese);
        const QFontMetricsF metrics(font);
        // With the numbers from measureUpcoming the first pill runs from 60 to 114 and the second
        // from 121 to 185, the measured width.
        const QRectF pill(x, mid - metrics.height() / 2 - pillPadY,
                          metrics.horizontalAdvance(w.text) + 2 * pillPadX,
                          metrics.height() + 2 * pillPadY);
        p.setPen(Qt::NoPen);
        p.setBrush(boardWhite(0.07));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setFont(font);
        p.setPen(boardWhite(0.55));
        p.drawText(QPointF(pill.left() + pillPadX, pill.top() + pillPadY + metrics.ascent()),
                   w.text);
        x = pill.right() + pillGap;
    }
}

// Rounded up, so that the layout works with whole logical pixels.
QSizeF textSize(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())};
}

void paintText(QPainter& p, const QFont& font, const QColor& color, const QString& text) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
}

} // namespace

// The engine is held by reference and has to outlive the board. shown() reads engine_, which
// therefore must be initialised before shown_; starting from the present state keeps engineChanged
// quiet until something differs.
SpeedBoard::SpeedBoard(SpeedRunEngine& engine, QWidget* parent)
    : BoardView(parent)
    , engine_(engine)
    , shown_(shown()) {}

QString SpeedBoard::shown() const {
    const QChar sep(0x1f);
    // The level decides the hint.
    QString s = engine_.level().id + sep + QString::number(int(engine_.state())) + sep +
                QString::number(engine_.combo());
    // The buffer counts only beside a current word: without one the board paints the waiting text,
    // which typing does not alter.
    if (const auto& w = engine_.current())
        s += sep + w->text + sep + engine_.buffer();
    for (const GameWord& w : engine_.upcoming())
        s += sep + w.text;
    return s;
}

// Comparing first means that a notification which leaves the string as it was costs no repaint.
void SpeedBoard::engineChanged() {
    QString shown = this->shown();
    if (shown == shown_)
        return;
    shown_ = std::move(shown);
    update();
}

CapsuleModel SpeedBoard::capsule() const {
    const bool chinese = engine_.level().script == GameScript::chinese;
    CapsuleModel m{.chinese = chinese,
                   .buffer = engine_.buffer(),
                   .hint = chinese ? QStringLiteral("输入拼音，拼完自动换词")
                                   : QStringLiteral("输入完整单词，拼完自动换词"),
                   .targetText = std::nullopt,
                   .targetPinyin = std::nullopt,
                   .combo = engine_.combo()};
    // Filled in for English words too; CapsuleModel::shows() passes over the target there and
    // picks buffer or hint.
    if (const auto& w = engine_.current()) {
        m.targetText = w->text;
        m.targetPinyin = w->displayPinyin;
    }
    return m;
}

void SpeedBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Sets the pixel ratio that snap() and new pixmaps use, so it precedes every use of pieces_
    // here.
    pieces_.beginFrame(p);
    const QRectF area =
        QRectF(rect()).adjusted(boardPadding, boardPadding, -boardPadding, -boardPadding);
    const std::optional<GameWord>& current = engine_.current();
    if (!current) {
        const QString waiting = QStringLiteral("准备中…");
        pieces_.drawCentred(
            p, QStringLiteral("waiting"), rect().center(),
            [&] { return textSize(gameText(14), waiting); },
            [&](QPainter& q, QSizeF) { paintText(q, gameText(14), boardWhite(0.54), waiting); });
        // This exit has to close the frame as well. Doing so drops the column's pieces, which are
        // painted again once a word arrives.
        pieces_.endFrame();
        return;
    }

    const QString caption = QStringLiteral("当前词语");
    const QPixmap captionPixmap = pieces_.find(
        QStringLiteral("caption"), [&] { return textSize(captionFont(), caption); },
        [&](QPainter& q, QSizeF) { paintText(q, captionFont(), boardWhite(0.35), caption); });
    const int typed = int(engine_.buffer().size());
    // The layout needs the card without its shadow, while the pixmap's size includes the margin,
    // so the body is measured separately.
    const QSizeF cardBody = SpeedCard::body(*current);
    // The number of typed letters is enough for the key, because the card lights letters by count
    // and does not show the buffer itself.
    const QPixmap card = pieces_.find(
        QStringLiteral("card:%1:%2:%3").arg(current->text, current->displayPinyin).arg(typed),
        [&] { return cardBody + 2 * QSizeF(SpeedCard::margin, SpeedCard::margin); },
        [&](QPainter& q, QSizeF) { SpeedCard::paint(q, *current, typed); });
    const CapsuleModel capsule = this->capsule();
    const QSizeF capsuleSize = BufferCapsule::size(capsule);
    const std::span<const GameWord> upcoming = engine_.upcoming();
    QSizeF upcomingSize;
    QString upcomingKey = QStringLiteral("upcoming");
    for (const GameWord& w : upcoming)
        upcomingKey += QChar(0x1f) + w.text;
    if (!upcoming.empty())
        upcomingSize = measureUpcoming(upcoming);

    const QSizeF captionSize = captionPixmap.deviceIndependentSize();
    // A caption of 20, a card of 150 and a capsule of 41 make 20 + 12 + 150 + 16 + 41 = 239; an
    // upcoming row of 30 adds 22 + 30, for 291.
    double height =
        captionSize.height() + captionGap + cardBody.height() + cardGap + capsuleSize.height();
    double width = std::max({captionSize.width(), cardBody.width(), capsuleSize.width()});
    if (!upcoming.empty()) {
        height += upcomingGap + upcomingSize.height();
        width = std::max(width, upcomingSize.width());
    }

    // A column too large for the board is shrunk to fit, around the board's centre.
    const double scale = board::fitScale({width, height}, area.size());
    // Moving the centre to the origin, scaling and moving back leaves the centre in place. The
    // cached pictures keep their full size and are scaled while being copied, so resizing the
    // board repaints none of them; the smooth hint is for that copying.
    if (scale < 1) {
        p.translate(area.center());
        p.scale(scale, scale);
        p.translate(-area.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    const double cx = area.center().x();
    double y = area.center().y() - height / 2;
    p.drawPixmap(QPointF(pieces_.snap(cx - captionSize.width() / 2), pieces_.snap(y)),
                 captionPixmap);
    y += captionSize.height() + captionGap;
    // Shifted by the margin so that the body, not the pixmap's corner, sits at `y`. The margin of
    // 64 exceeds both gaps, so the picture reaches over the caption, drawn before it, and under
    // the capsule, drawn after it.
    p.drawPixmap(QPointF(pieces_.snap(cx - cardBody.width() / 2 - SpeedCard::margin),
                         pieces_.snap(y - SpeedCard::margin)),
                 card);
    y += cardBody.height() + cardGap;
    // draw() takes the bottom edge, hence `y` plus the height measured from the same model.
    BufferCapsule::draw(p, pieces_, cx, y + capsuleSize.height(), capsule);
    y += capsuleSize.height();
    if (!upcoming.empty()) {
        y += upcomingGap;
        // The functions capture locals by reference, which works because draw() runs them, if at
        // all, before it returns.
        pieces_.draw(
            p, upcomingKey, QPointF(cx - upcomingSize.width() / 2, y), [&] { return upcomingSize; },
            [&](QPainter& q, QSizeF size) { paintUpcoming(q, size, upcoming); });
    }
    pieces_.endFrame();
}

} // namespace keyquill
