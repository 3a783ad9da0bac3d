/*
 * Paints and handles the lesson, poem and article cards of the library, and the small pop-up menu
 * of card actions. Each grid holds its list and gives the base class a tile height, a paint
 * routine and a click handler; a setter replaces the list and then calls contentChanged().
 * Painting runs down the card from title to footer with a running y, and tileHeight() adds up the
 * same steps, so the two must change together. Best speeds are looked up by lesson id through a
 * pointer the caller keeps alive. Clicks leave through the callbacks, which may be unset.
 */
#include "library/library_cards.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/compositing.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

namespace keyquill {

// Matches the whole form string exactly; any other form, an empty one included, gets indigo.
QColor poemFormTint(const QString& form) {
    if (form == QStringLiteral("五言绝句"))
        return AppColors::green();
    if (form == QStringLiteral("七言绝句"))
        return AppColors::orange();
    if (form == QStringLiteral("宋词") || form == QStringLiteral("元曲"))
        return AppColors::pink();
    return AppColors::indigo();
}

// Saves and restores the painter, so the caller's pen, brush and render hints survive the call.
void paintDashedBorder(QPainter& painter, const QRectF& rect) {
    constexpr double width = 1.2;
    QPen pen(scaleAlpha(AppColors::orange(), 0.4), width);
    pen.setCapStyle(Qt::FlatCap);
    // The dash pattern is counted in pen widths.
    pen.setDashPattern({6 / width, 4 / width});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half the pen width (0.6) keeps the
    // outline inside `rect`.
    const double inset = width / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 16, 16);
    painter.restore();
}

namespace {

// The inner margin of a card on all sides. The tile heights, the painting and menuButtonRect() all
// count from it.
constexpr double pad = 18;

// Every vertical step of the cards is measured with this, in the heights as in the painting, so
// that both agree for the same font.
double lineHeight(const QFont& font) {
    return QFontMetricsF(font).height();
}

QFont titleFont() {
    return appText(14.5, QFont::DemiBold);
}
QFont metaFont() {
    return appText(11.5);
}
QFont footerFont() {
    return appText(11.5);
}
QFont startFont() {
    return appText(11.5, QFont::DemiBold);
}
QFont badgeFont() {
    return appText(10, QFont::DemiBold);
}
// Built anew on each call, so a changed text scale is picked up at the next layout or paint. At a
// scale of 1 the size is 12 * 1.15 = 13.8 pixels.
QFont previewMonoFont() {
    // Menlo first as the interface's mono list has it, then a CJK face for the Han characters.
    return fontAtPixelSize({QStringLiteral("Menlo"), QStringLiteral("SF Mono"),
                            QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                            QStringLiteral("Noto Sans Mono CJK SC"),
                            QStringLiteral("Noto Sans CJK SC")},
                           12 * 1.15 * activeInterfaceTextScale());
}
QFont poemPreviewFont() {
    return kaiText(PracticeFont::kaiti, 17 * activeInterfaceTextScale());
}
QFont articlePreviewFont() {
    return kaiText(PracticeFont::kaiti, 15 * activeInterfaceTextScale());
}

// Cuts `text` with an ellipsis to the width of `rect` before drawing it. The painter's font and
// pen stay changed afterwards, so code that draws next has to set its own.
void drawLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, align, QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// A small rounded badge whose right edge is at `right`; returns its width.
double paintBadge(QPainter& p, double right, double centerY, const QString& text,
                  const QColor& color) {
    const QFont font = badgeFont();
    const QFontMetricsF fm(font);
    // 8 units of room on each side of the text and 2 above and below; the radius of half the
    // height makes the ends full half circles.
    const double w = fm.horizontalAdvance(text) + 16, h = fm.height() + 4;
    const QRectF r(right - w, centerY - h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(color, 0.13));
    p.drawRoundedRect(r, h / 2, h / 2);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
    return w;
}

// The card's body with its shadow; a hovered card gets the deeper shadow and a tinted border.
void paintCardBody(QPainter& p, const QRectF& body, bool hovered, const QColor& hoverBorder) {
    const double radius = ThemeTokens::activeMetrics().cardRadius;
    paintCard(p, body, radius);
    if (hovered) {
        // The second pass over the same place lays the shadow on itself, which is what deepens it.
        paintCard(p, body, radius);
        // The half-unit inset below keeps the 1-wide border within the body.
        p.setPen(QPen(hoverBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}

// Fills the box and returns the area for the text, 12 narrower on the left and right. Top and
// bottom are unchanged, so callers can still place what follows from the returned rectangle's
// bottom.
QRectF previewBox(QPainter& p, const QRectF& rect) {
    p.setPen(Qt::NoPen);
    p.setBrush(activePalette().muted);
    p.drawRoundedRect(rect, 10, 10);
    return rect.adjusted(12, 0, -12, 0);
}

// "开始" and an arrow at the right of the footer; returns the room they take.
double paintStart(QPainter& p, const QRectF& footer, bool hovered) {
    // Laid out from the right edge inwards: the arrow, a gap of 4, then the label. With a label 24
    // wide the result is 24 + 4 + 13.8 = 41.8, which callers take off the footer so that their own
    // text ends before it.
    const QColor color = hovered ? AppColors::accent() : activePalette().textFaint;
    const QFont font = startFont();
    const QString label = QStringLiteral("开始");
    const double icon = 13.8;
    const double textW = QFontMetricsF(font).horizontalAdvance(label);
    paintIcon(p, QRectF(footer.right() - icon, footer.top(), icon, footer.height()),
              QStringLiteral("arrow-right"), icon, color);
    const QRectF textRect(footer.right() - icon - 4 - textW, footer.top(), textW, footer.height());
    p.setFont(font);
    p.setPen(color);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, label);
    return textW + 4 + icon;
}

// A bolt in `teal` and the text after it; returns the x after it.
double paintBolt(QPainter& p, double x, const QRectF& footer, const QString& text,
                 double maxRight) {
    const double icon = 13.8;
    paintIcon(p, QRectF(x, footer.top(), icon, footer.height()), QStringLiteral("zap"), icon,
              AppColors::teal());
    x += icon + 4;
    // Never negative, even when the bolt already reaches past `maxRight`; the text is then cut to
    // nothing.
    const QRectF r(x, footer.top(), std::max(0.0, maxRight - x), footer.height());
    drawLine(p, r, text, footerFont(), activePalette().textSecondary);
    // Measured on the uncut text, so the result can lie beyond `maxRight` when drawLine()
    // shortened it.
    return x + QFontMetricsF(footerFont()).horizontalAdvance(text);
}

// Up to two lines of `text` wrapped to `width`, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, double width) {
    // Only the start can show; a long article is not laid out whole.
    const QString head = text.left(400);
    QTextLayout layout(head, font);
    QTextOption option;
    // Breaks between words where it can and inside a word where it must, so a long run without
    // spaces still stays within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {};
    }
    // The width has to be set before the next createLine(), because it decides where this line
    // ends and the second one begins.
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    layout.endLayout();
    QStringList lines{head.mid(first.textStart(), first.textLength())};
    // Takes everything from the start of the second line, not just what fits on it, so
    // elidedText() sees the overflow and adds the ellipsis.
    if (second.isValid())
        lines << QFontMetricsF(font).elidedText(head.mid(second.textStart()).trimmed(),
                                                Qt::ElideRight, width);
    return lines;
}

} // namespace

// --- lessons ---

LessonCardGrid::LessonCardGrid(const BestSpeeds* speeds, QWidget* parent)
    : LibraryCardGrid(320, 16, 2, parent)
    , speeds_(speeds) {}

// contentChanged() has to follow the new list, since the count has changed with it.
void LessonCardGrid::setLessons(std::vector<LessonData> lessons) {
    lessons_ = std::move(lessons);
    contentChanged();
}

// Each line break becomes one space, so the length stays the same before the cut. No ellipsis is
// added here; drawLine() adds one if the result is still too wide for the box.
QString LessonCardGrid::previewOf(const LessonData& lesson) {
    QString text = lesson.text();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 46 ? text.left(46) : text;
}

// The sum of the steps in paintTile(), in order: title, 4, subtitle, 12, preview box (line + 16),
// 12, footer, between two margins. A change of the text scale changes it too, and contentChanged()
// is then due.
double LessonCardGrid::tileHeight() const {
    return pad + lineHeight(titleFont()) + 4 + lineHeight(metaFont()) + 12 +
           lineHeight(previewMonoFont()) + 16 + 12 + lineHeight(footerFont()) + pad;
}

void LessonCardGrid::paintTile(QPainter& p, int index, const QRectF& body, bool hovered) {
    const LessonData& lesson = lessons_[size_t(index)];
    paintCardBody(p, body, hovered, scaleAlpha(AppColors::accent(), 0.4));
    const QRectF inner = body.adjusted(pad, pad, -pad, -pad);
    double y = inner.top();

    const double titleH = lineHeight(titleFont());
    // The level for every difficulty other than 1 and 2.
    QString level = QStringLiteral("挑战");
    QColor levelColor = AppColors::pink();
    if (lesson.difficulty() == 1)
        level = QStringLiteral("入门"), levelColor = AppColors::green();
    else if (lesson.difficulty() == 2)
        level = QStringLiteral("进阶"), levelColor = AppColors::orange();
    // The badge is painted first because its width depends on the text; the title gets what is
    // left, less a gap of 10.
    const double badgeW = paintBadge(p, inner.right(), y + titleH / 2, level, levelColor);
    drawLine(p, QRectF(inner.left(), y, inner.width() - badgeW - 10, titleH), lesson.title(),
             titleFont(), activePalette().textPrimary);
    y += titleH + 4;

    const double metaH = lineHeight(metaFont());
    drawLine(p, QRectF(inner.left(), y, inner.width(), metaH), lesson.subtitle(), metaFont(),
             activePalette().textSecondary);
    y += metaH + 12;

    const double boxH = lineHeight(previewMonoFont()) + 16;
    const QRectF box = previewBox(p, QRectF(inner.left(), y, inner.width(), boxH));
    drawLine(p, box, previewOf(lesson), previewMonoFont(), activePalette().textSecondary);
    y += boxH + 12;

    const QRectF footer(inner.left(), y, inner.width(), lineHeight(footerFont()));
    const double startW = paintStart(p, footer, hovered);
    // The right limit for the texts on the left of the footer. In a footer from 0 to 300 with a
    // start label taking 41.8, it is 300 - 41.8 - 8 = 250.2.
    const double maxRight = footer.right() - startW - 8;
    paintIcon(p, QRectF(footer.left(), footer.top(), 13.8, footer.height()), QStringLiteral("text"),
              13.8, activePalette().textFaint);
    double x = footer.left() + 13.8 + 5;
    const QString chars = QString::number(lesson.characterCount()) + QStringLiteral(" 字符");
    drawLine(p, QRectF(x, footer.top(), maxRight - x, footer.height()), chars, footerFont(),
             activePalette().textSecondary);
    // Moves on by the full width of the count, so the dot and the speed follow directly after it.
    x += QFontMetricsF(footerFont()).horizontalAdvance(chars);
    if (const auto speed = speedText(index)) {
        drawLine(p, QRectF(x + 4, footer.top(), 14, footer.height()), QStringLiteral("·"),
                 footerFont(), activePalette().textFaint, Qt::AlignCenter);
        // The 22 is a gap of 4, the 14-wide slot of the dot and another gap of 4.
        paintBolt(p, x + 22, footer, *speed, maxRight);
    }
}

// Empty without a speed table or without an entry for the lesson; paintTile() then leaves out the
// dot and the bolt. The table is read at each call, so new speeds show at the next repaint.
std::optional<QString> LessonCardGrid::speedText(int index) const {
    if (!speeds_)
        return std::nullopt;
    const auto it = speeds_->constFind(lessons_[size_t(index)].id());
    if (it == speeds_->cend())
        return std::nullopt;
    return QStringLiteral("最佳 ") + formatSpeed(*it);
}

void LessonCardGrid::activateTile(int index, QPoint) {
    // The handler gets a copy, which stays valid even if it calls setLessons() and so replaces the
    // list during the call.
    if (onOpen)
        onOpen(LessonData(lessons_[size_t(index)]));
}

// --- poems ---

PoemCardGrid::PoemCardGrid(const std::vector<PoemData>* poems, const BestSpeeds* speeds,
                           QWidget* parent)
    : LibraryCardGrid(285, 14, 3, parent)
    , poems_(poems)
    , speeds_(speeds) {}

// The positions are used unchecked, so each must lie within the poem list. When that list changes,
// the positions have to be set again to match it.
void PoemCardGrid::setShown(std::vector<int> positions) {
    shown_ = std::move(positions);
    contentChanged();
}

// Follows paintTile() step by step like the lesson cards, but with a preview box of one line + 14.
double PoemCardGrid::tileHeight() const {
    return pad + lineHeight(titleFont()) + 4 + lineHeight(metaFont()) + 12 +
           lineHeight(poemPreviewFont()) + 14 + 12 + lineHeight(footerFont()) + pad;
}

void PoemCardGrid::paintTile(QPainter& p, int index, const QRectF& body, bool hovered) {
    // Two steps from tile to poem: with shown_ = {4, 9}, tile 1 shows poem 9 of the list.
    const PoemData& poem = (*poems_)[size_t(shown_[size_t(index)])];
    paintCardBody(p, body, hovered, scaleAlpha(AppColors::orange(), 0.45));
    const QRectF inner = body.adjusted(pad, pad, -pad, -pad);
    double y = inner.top();

    const double titleH = lineHeight(titleFont());
    const double badgeW =
        paintBadge(p, inner.right(), y + titleH / 2, poem.form(), poemFormTint(poem.form()));
    drawLine(p, QRectF(inner.left(), y, inner.width() - badgeW - 10, titleH), poem.title(),
             titleFont(), activePalette().textPrimary);
    y += titleH + 4;

    const double metaH = lineHeight(metaFont());
    drawLine(p, QRectF(inner.left(), y, inner.width(), metaH), poem.meta(), metaFont(),
             activePalette().textSecondary);
    y += metaH + 12;

    const double boxH = lineHeight(poemPreviewFont()) + 14;
    const QRectF box = previewBox(p, QRectF(inner.left(), y, inner.width(), boxH));
    drawLine(p, box, poem.preview(), poemPreviewFont(), activePalette().textPrimary);
    y += boxH + 12;

    const QRectF footer(inner.left(), y, inner.width(), lineHeight(footerFont()));
    // paintStart() both draws the label and gives its width, so it runs before the texts on the
    // left, which must end 8 before it.
    const double maxRight = footer.right() - paintStart(p, footer, hovered) - 8;
    const QString chars = QString::number(poem.characterCount()) + QStringLiteral(" 字");
    drawLine(p, QRectF(footer.left(), footer.top(), maxRight - footer.left(), footer.height()),
             chars, footerFont(), activePalette().textSecondary);
    const double x = footer.left() + QFontMetricsF(footerFont()).horizontalAdvance(chars);
    if (const auto speed = speedText(index)) {
        drawLine(p, QRectF(x + 4, footer.top(), 14, footer.height()), QStringLiteral("·"),
                 footerFont(), activePalette().textFaint, Qt::AlignCenter);
        paintBolt(p, x + 22, footer, *speed, maxRight);
    }
}

// Looks up the poem's lessonID(), not its position, so the speed stays with the poem under any
// filter.
std::optional<QString> PoemCardGrid::speedText(int index) const {
    if (!speeds_)
        return std::nullopt;
    const auto it = speeds_->constFind((*poems_)[size_t(shown_[size_t(index)])].lessonID());
    if (it == speeds_->cend())
        return std::nullopt;
    return formatSpeed(*it);
}

void PoemCardGrid::activateTile(int index, QPoint) {
    // A copy again, so the handler may change the filter or the list while it uses the poem.
    if (onOpen)
        onOpen(PoemData((*poems_)[size_t(shown_[size_t(index)])]));
}

// --- articles ---

ArticleCardGrid::ArticleCardGrid(const BestSpeeds* speeds, QWidget* parent)
    : LibraryCardGrid(320, 14, 3, parent)
    , speeds_(speeds) {}

void ArticleCardGrid::setArticles(std::vector<CustomArticle> articles) {
    articles_ = std::move(articles);
    contentChanged();
}

// Relative to the body, so the same rectangle serves painting, clicks and tooltips. For a body 320
// wide it is x = 320 - 18 - 22 = 280 and y = 12, 30 by 30, ending 10 before the right edge.
QRect ArticleCardGrid::menuButtonRect(const QRectF& body) {
    return QRect(int(body.width() - pad - 22), int(pad - 6), 30, 30);
}

double ArticleCardGrid::tileHeight() const {
    const double card = pad + lineHeight(titleFont()) + 4 + lineHeight(metaFont()) + 12 +
                        2 * lineHeight(articlePreviewFont()) * 1.15 + 16 + 12 +
                        lineHeight(footerFont()) + pad;
    // The rows share one height, so the article cards also grow to the least height the add card
    // needs.
    return std::max(card, minAddCardHeight);
}

void ArticleCardGrid::paintTile(QPainter& p, int index, const QRectF& body, bool hovered) {
    // The index one past the last article is the add card; it has to be handled before articles_
    // is indexed.
    if (index == int(articles_.size())) {
        paintAddCard(p, body, hovered);
        return;
    }
    const CustomArticle& article = articles_[size_t(index)];
    paintCardBody(p, body, hovered, scaleAlpha(AppColors::orange(), 0.45));
    const QRectF inner = body.adjusted(pad, pad, -pad, -pad);
    double y = inner.top();

    // Shifted to the body's place for painting, while the hover test below uses the unshifted
    // rectangle, because hoverPos() is relative to the tile.
    const QRectF menu = QRectF(menuButtonRect(body)).translated(body.topLeft());
    const bool overMenu = hovered && menuButtonRect(body).contains(hoverPos());
    if (overMenu) {
        p.setPen(Qt::NoPen);
        p.setBrush(activePalette().muted);
        p.drawRoundedRect(menu, 8, 8);
    }
    paintIcon(p, menu, QStringLiteral("ellipsis"), 16.1,
              overMenu ? activePalette().textPrimary : activePalette().textFaint);

    const double titleH = lineHeight(titleFont());
    // The title ends 6 before the menu button, not at the inner margin.
    drawLine(p, QRectF(inner.left(), y, menu.left() - 6 - inner.left(), titleH), article.title,
             titleFont(), activePalette().textPrimary);
    y += titleH + 4;

    const double metaH = lineHeight(metaFont());
    drawLine(p, QRectF(inner.left(), y, inner.width(), metaH),
             QStringLiteral("我的文章 · ") + QString::number(article.characterCount()) +
                 QStringLiteral(" 字"),
             metaFont(), activePalette().textSecondary);
    y += metaH + 12;

    const QFont previewFont = articlePreviewFont();
    // Lines are spaced at 1.15 of the font height; tileHeight() uses the same factor.
    const double previewLine = lineHeight(previewFont) * 1.15;
    const QRectF box = previewBox(p, QRectF(inner.left(), y, inner.width(), 2 * previewLine + 16));
    // Wrapped to the width inside the box, the same width each line is then drawn in. The 8 below
    // is half of the box's extra 16, which centres two full lines.
    const QStringList lines = twoLines(article.preview(), previewFont, box.width());
    for (int i = 0; i < lines.size(); ++i)
        drawLine(p, QRectF(box.left(), box.top() + 8 + i * previewLine, box.width(), previewLine),
                 lines[i], previewFont, activePalette().textPrimary);
    y = box.bottom() + 12;

    const QRectF footer(inner.left(), y, inner.width(), lineHeight(footerFont()));
    const double maxRight = footer.right() - paintStart(p, footer, hovered) - 8;
    // With a speed the footer has a bolt and the brighter text, otherwise plain faint text; both
    // are cut before the start label.
    if (hasBestSpeed(index))
        paintBolt(p, footer.left(), footer, footerText(index), maxRight);
    else
        drawLine(p, QRectF(footer.left(), footer.top(), maxRight - footer.left(), footer.height()),
                 footerText(index), footerFont(), activePalette().textFaint);
}

// Speeds of user articles are stored under "custom-" followed by the article's id; footerText()
// must build the same key. The index must be that of an article, not of the add card.
bool ArticleCardGrid::hasBestSpeed(int index) const {
    return speeds_ && speeds_->contains(QStringLiteral("custom-") + articles_[size_t(index)].id);
}

QString ArticleCardGrid::footerText(int index) const {
    // Checked first, so that the default of value() for a missing key is never shown as a speed.
    if (!hasBestSpeed(index))
        return QStringLiteral("尚未练习");
    const double speed = speeds_->value(QStringLiteral("custom-") + articles_[size_t(index)].id);
    return QStringLiteral("最佳 ") + formatSpeed(speed);
}

// Centres the circle and two lines of text as one block. With lines of 19 and 16 it is 44 + 10 +
// 19 + 2 + 16 = 91 high, so in a body of 158 it starts 33.5 below the top.
void ArticleCardGrid::paintAddCard(QPainter& p, const QRectF& body, bool hovered) {
    const double radius = 16;
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(AppColors::orange(), hovered ? 0.09 : 0.045));
    p.drawRoundedRect(body, radius, radius);
    paintDashedBorder(p, body);

    const QFont labelFont = appText(13.5, QFont::DemiBold);
    const QFont hintFont = appText(11.5);
    const double circle = 44, labelH = lineHeight(labelFont), hintH = lineHeight(hintFont);
    const double total = circle + 10 + labelH + 2 + hintH;
    double y = body.center().y() - total / 2;
    const QRectF round(body.center().x() - circle / 2, y, circle, circle);
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(AppColors::orange(), hovered ? 0.22 : 0.15));
    p.drawEllipse(round);
    paintIcon(p, round, QStringLiteral("plus"), 20.7, AppColors::orange());
    y += circle + 10;
    drawLine(p, QRectF(body.left(), y, body.width(), labelH), QStringLiteral("添加文章"), labelFont,
             activePalette().textPrimary, Qt::AlignCenter);
    y += labelH + 2;
    drawLine(p, QRectF(body.left(), y, body.width(), hintH), QStringLiteral("输入或粘贴中文内容"),
             hintFont, activePalette().textFaint, Qt::AlignCenter);
}

// Decides between three actions in order: the add card, the menu button, then the rest of the
// card, which opens the article.
void ArticleCardGrid::activateTile(int index, QPoint pos) {
    if (index == int(articles_.size())) {
        if (onAdd)
            onAdd();
        return;
    }
    // Copied before any callback runs, so a handler that edits or deletes articles does not pull
    // the entry from under itself.
    const CustomArticle article = articles_[size_t(index)];
    const QRect body = tileRect(index);
    // `pos` is relative to the card body, so the button is computed for a body of the same size
    // placed at the origin.
    const QRect button = menuButtonRect(QRectF(QPointF(0, 0), QSizeF(body.size())));
    if (button.contains(pos)) {
        // A click on the button ends here even without a handler; it never opens the article.
        if (onMenu)
            onMenu(article, QRect(mapToGlobal(body.topLeft() + button.topLeft()), button.size()));
        return;
    }
    if (onOpen)
        onOpen(article);
}

QString ArticleCardGrid::toolTipAt(int index, QPoint pos) const {
    // The add card has no menu button, so it has no tooltip.
    if (index >= int(articles_.size()))
        return {};
    const QRect body = tileRect(index);
    return menuButtonRect(QRectF(QPointF(0, 0), QSizeF(body.size()))).contains(pos)
               ? QStringLiteral("更多操作")
               : QString();
}

// --- pop-up menu ---

namespace {
constexpr int menuPad = 6;
QFont menuFont() {
    return appText(12.5);
}
// Rounded up to whole pixels, then 14 of room: a line of 16.2 gives a row of 17 + 14 = 31.
int menuRowHeight() {
    return int(std::ceil(lineHeight(menuFont()))) + 14;
}
} // namespace

LibraryPopupMenu::LibraryPopupMenu(std::vector<Item> items,
                                   std::function<void(const QString&)> chosen, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , items_(std::move(items))
    , chosen_(std::move(chosen)) {
    // Qt deletes the menu once it is closed, so it must be created with new and its pointer not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Sets the real size at once, because popupBelow() reads width() and height() before the menu
    // is shown.
    resize(sizeHint());
}

// At least 120 wide before the padding. A longest label of 100 gives 136, plus 2 * 6 = 148 in all;
// the row is then 136 wide, of which paintEvent() leaves 112 to the text.
QSize LibraryPopupMenu::sizeHint() const {
    const QFontMetricsF fm(menuFont());
    double w = 120;
    for (const Item& item : items_)
        w = std::max(w, fm.horizontalAdvance(item.label) + 36);
    return QSize(int(w) + 2 * menuPad, int(items_.size()) * menuRowHeight() + 2 * menuPad);
}

QRect LibraryPopupMenu::itemRect(int index) const {
    return QRect(menuPad, menuPad + index * menuRowHeight(), width() - 2 * menuPad,
                 menuRowHeight());
}

// Gives -1 on the padding around the rows, so nothing is highlighted or chosen there.
int LibraryPopupMenu::itemAt(QPoint pos) const {
    for (int i = 0; i < int(items_.size()); ++i)
        if (itemRect(i).contains(pos))
            return i;
    return -1;
}

void LibraryPopupMenu::popupBelow(QRect anchor) {
    // QRect::right() is the last pixel inside, hence the + 1 to line up the right edges. For a
    // right of 309 and a width of 148, x is 162 and the menu's last column is 309 too.
    QPoint at(anchor.right() - width() + 1, anchor.bottom() + 4);
    if (const QScreen* screen = QWidget::screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one for a menu wider
        // than the screen, where std::clamp would be undefined.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        // Without room below, the menu goes above the anchor instead.
        if (at.y() + height() > area.bottom())
            at.setY(anchor.top() - height() - 4);
    }
    move(at);
    // The 10 is the corner radius that paintEvent() draws; keep them equal.
    maskUnlessComposited(this, QRectF(rect()), 10);
    show();
}

void LibraryPopupMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(activePalette().border, 1));
    p.setBrush(activePalette().card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    for (int i = 0; i < int(items_.size()); ++i) {
        const QRect r = itemRect(i);
        if (i == hovered_) {
            // Set for each highlighted row, since drawLine() leaves the pen of the previous label
            // behind.
            p.setPen(Qt::NoPen);
            p.setBrush(activePalette().muted);
            p.drawRoundedRect(QRectF(r), 7, 7);
        }
        // The colour is asked for at each paint, so it follows a change of theme while the menu is
        // open.
        const QColor color =
            items_[size_t(i)].color ? items_[size_t(i)].color() : activePalette().textPrimary;
        drawLine(p, QRectF(r).adjusted(12, 0, -12, 0), items_[size_t(i)].label, menuFont(), color);
    }
}

// Repaints only when the row changes. Moves arrive without a pressed button because the
// constructor turned on mouse tracking.
void LibraryPopupMenu::mouseMoveEvent(QMouseEvent* event) {
    const int index = itemAt(event->position().toPoint());
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
}

// A release outside closes the menu without a choice; one on the padding inside does nothing and
// leaves it open.
void LibraryPopupMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    const int index = itemAt(event->position().toPoint());
    if (index >= 0)
        choose(index);
}

// Keys and pointer share hovered_, so Return also chooses the row the pointer highlighted last.
void LibraryPopupMenu::keyPressEvent(QKeyEvent* event) {
    const int n = int(items_.size());
    switch (event->key()) {
    case Qt::Key_Down:
        // From no highlight (-1) this gives the first row, and from the last row it wraps to the
        // first.
        hovered_ = (hovered_ + 1) % n;
        update();
        break;
    case Qt::Key_Up:
        hovered_ = (hovered_ + n - 1) % n;
        update();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With nothing highlighted, Return does nothing and the menu stays open.
        if (hovered_ >= 0)
            choose(hovered_);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LibraryPopupMenu::choose(int index) {
    // Value and callback are copied out before close(), because closing leads to the menu's
    // deletion; nothing after it may touch a member. The menu is thus closed before the action
    // starts.
    const QString value = items_[size_t(index)].value;
    auto chosen = chosen_;
    close();
    if (chosen)
        chosen(value);
}

} // namespace keyquill
