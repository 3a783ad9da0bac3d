/*
 * Measures and paints the pieces of the set-up card: heading, script tabs, chip rows, level cards
 * and rules line. Size functions and `paintEvent` share the same fonts, constants and helper
 * functions, so the height a piece asks for is the height its painting uses; a change to one side
 * has to be made on the other. The heading, rows and rules line answer `heightForWidth` and call
 * `updateGeometry` when their content changes, which makes the card's column measure them again.
 * Tabs and level cards cut their text instead of wrapping it, so a change of state only repaints
 * them.
 */
#include "games/setup_parts.h"

#include "models/game_kind.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/choice_chip.h"
#include "ui/flow_layout.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

QColor white(double opacity) {
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// Used by the tabs and the level cards, so a script has the same icon in both places.
QString scriptIcon(GameScript script) {
    return script == GameScript::chinese ? QStringLiteral("book-open")
                                         : QStringLiteral("letter-text");
}

int ceilInt(double v) {
    return int(std::ceil(v - 1e-9));
}

// --- heading ---
constexpr double badgeGap = 14;
constexpr double titleGap = 2;
constexpr double pillGap = 16;   // beside the texts
constexpr double pillBelow = 10; // under them
constexpr double pillPadX = 11, pillPadY = 5, pillIcon = 14, pillIconGap = 6;

// The fonts here are functions, not constants, so `gameText` is asked again at each measurement
// and each painting instead of once at start-up.
QFont titleFont() {
    return gameText(24, QFont::Bold);
}
QFont subtitleFont() {
    return gameText(13);
}
QFont pillFont() {
    return gameText(12, QFont::DemiBold);
}

// --- tabs ---
constexpr double tabIcon = 16;
constexpr double tabPad = 4; // between the box and the tabs
constexpr double tabRadius = 8;
constexpr double boxRadius = 11;

QFont tabFont() {
    return gameText(13, QFont::DemiBold);
}
// At least 38, more when the text needs it: a line height of 18 gives max(38, 32) = 38, one of 30
// gives 44.
double tabHeight() {
    return std::max(38.0, QFontMetricsF(tabFont()).height() + 14);
}

// --- rows ---
constexpr int labelColumn = 38;
constexpr int labelGap = 6;
constexpr int noteGap = 12;

QFont rowLabelFont() {
    return gameText(12.5, QFont::DemiBold);
}
QFont noteFont() {
    return gameText(12);
}

// --- level cards ---
constexpr double cardPadX = 12, cardPadY = 10, cardRadius = 10;
constexpr double cardIcon = 14, cardIconGap = 6, cardLineGap = 4;
constexpr double medalIcon = 11;

QFont levelTitleFont() {
    return gameText(13, QFont::DemiBold);
}
QFont wordCountFont() {
    return gameText(9.5);
}
QFont levelSubtitleFont() {
    return gameText(10.5);
}
QFont levelBestFont() {
    return gameText(10.5, QFont::DemiBold);
}

// --- rules ---
constexpr double rulesPadX = 12, rulesPadY = 9, rulesIcon = 15, rulesIconGap = 8;

QFont rulesFont() {
    return gameText(12);
}

} // namespace

// The pieces whose height follows their width keep a Preferred vertical policy: a Fixed one
// would cap them at the height of their size hint's width, whatever width they get.

// --- SetupHeading ---

SetupHeading::SetupHeading(QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the column would not ask for `heightForWidth` and would take the height of
    // the size hint, which is measured at a width of 400.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SetupHeading::setKind(GameKind kind) {
    if (kind == kind_)
        return;
    kind_ = kind;
    // Another title or subtitle can change whether the pill still fits beside the texts and
    // whether the subtitle breaks, and with either the height.
    updateGeometry();
    update();
}

void SetupHeading::setBestScore(int score) {
    if (score == bestScore_)
        return;
    bestScore_ = score;
    // A longer number widens the pill: going from 990 to 1000 may push it below the texts and make
    // the heading taller.
    updateGeometry();
    update();
}

QString SetupHeading::subtitleText() const {
    return gameKindSubtitle(kind_) + QStringLiteral(" · 选择教材与关卡");
}

QString SetupHeading::bestText() const {
    return QStringLiteral("本关最高 ") + QString::number(bestScore_) + QStringLiteral(" 分");
}

// For a text 80 wide and 16 high: 11 + 14 + 6 + 80 + 11 = 122 wide and 16 + 2 × 5 = 26 high.
QSizeF SetupHeading::pillSize() const {
    const QFontMetricsF fm(pillFont());
    return {pillPadX + pillIcon + pillIconGap + fm.horizontalAdvance(bestText()) + pillPadX,
            std::max(fm.height(), pillIcon) + 2 * pillPadY};
}

// Tests the natural, uncut widths of the title and the whole subtitle, so the pill moves below
// before any text is shortened for it. It must not use `textsWidth`, which calls this function.
bool SetupHeading::pillBesideTexts(double width) const {
    const double texts =
        std::max(QFontMetricsF(titleFont()).horizontalAdvance(gameKindTitle(kind_)),
                 QFontMetricsF(subtitleFont()).horizontalAdvance(subtitleText()));
    return badgeSize + badgeGap + texts + pillGap + pillSize().width() <= width;
}

// Room for the title and subtitle. They give up space only to a pill that stands beside them; one
// below leaves them the full width up to the right edge.
double SetupHeading::textsWidth(double width) const {
    const double right =
        showsBestPill() && pillBesideTexts(width) ? width - pillSize().width() - pillGap : width;
    return std::max(0.0, right - badgeSize - badgeGap);
}

double SetupHeading::textsHeight(double width) const {
    return QFontMetricsF(titleFont()).height() + titleGap +
           subtitleLines(width).size() * QFontMetricsF(subtitleFont()).lineSpacing();
}

QStringList SetupHeading::subtitleLines(double width) const {
    // A narrow card puts the two halves on two lines, the break taking the separator's place
    // after the dot, rather than cutting the line.
    const QString whole = subtitleText();
    const QFontMetricsF fm(subtitleFont());
    const double room = textsWidth(width);
    // When the pill stands beside the texts, `pillBesideTexts` has already made sure that the
    // whole line fits, so the two-line form belongs to headings whose texts run to the right edge.
    if (fm.horizontalAdvance(whole) <= room)
        return {whole};
    // Each half is cut on its own, so a very narrow card still shows the start of both.
    return {fm.elidedText(gameKindSubtitle(kind_) + QStringLiteral(" ·"), Qt::ElideRight, room),
            fm.elidedText(QStringLiteral("选择教材与关卡"), Qt::ElideRight, room)};
}

// The badge and the texts share one block as high as the taller of them. A pill below adds its gap
// and height: one 26 high adds 36. `paintEvent` places the pill by the same sum.
int SetupHeading::heightForWidth(int width) const {
    double h = std::max(badgeSize, textsHeight(width));
    if (showsBestPill() && !pillBesideTexts(width))
        h += pillBelow + pillSize().height();
    return ceilInt(h);
}

QSize SetupHeading::sizeHint() const {
    return {400, heightForWidth(400)};
}

void SetupHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor pink = AppColors::pink();
    const QFontMetricsF tfm(titleFont());
    const double textsH = textsHeight(width());
    const double blockH = std::max(badgeSize, textsH);

    // Centred in the block, so the badge stays level with the middle of the texts when they are
    // taller than it.
    const QRectF badge(0, (blockH - badgeSize) / 2, badgeSize, badgeSize);
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(pink, 0.16));
    p.drawEllipse(badge);
    paintIcon(p, badge, gameKindIcon(kind_), 26, pink);

    const bool beside = showsBestPill() && pillBesideTexts(width());
    const QSizeF pill = pillSize();
    const double textsLeft = badgeSize + badgeGap;
    const double textsW = textsWidth(width());
    double y = (blockH - textsH) / 2;
    p.setFont(titleFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(textsLeft, y, textsW, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(gameKindTitle(kind_), Qt::ElideRight, textsW));
    y += tfm.height() + titleGap;
    const QFontMetricsF sfm(subtitleFont());
    p.setFont(subtitleFont());
    p.setPen(white(0.55));
    for (const QString& line : subtitleLines(width())) {
        // Drawing at a point puts the baseline there, hence the ascent added to the top of the
        // line.
        p.drawText(QPointF(textsLeft, y + sfm.ascent()), line);
        y += sfm.lineSpacing();
    }

    if (!showsBestPill())
        return;
    // Beside the texts the pill sits at the right edge, centred on the block; below, it lines up
    // with the left edge of the texts, not with the badge.
    const QRectF box =
        beside ? QRectF(QPointF(width() - pill.width(), (blockH - pill.height()) / 2), pill)
               : QRectF(QPointF(textsLeft, blockH + pillBelow), pill);
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.08));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor yellow = AppColors::yellow();
    paintIcon(p, QRectF(box.left() + pillPadX, box.top(), pillIcon, box.height()),
              QStringLiteral("medal"), pillIcon, yellow);
    p.setFont(pillFont());
    p.setPen(yellow);
    const double textLeft = box.left() + pillPadX + pillIcon + pillIconGap;
    p.drawText(QRectF(textLeft, box.top(), box.right() - textLeft, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter, bestText());
}

// --- ScriptTab ---

ScriptTab::ScriptTab(GameScript script, QWidget* parent)
    : ClickableWidget(parent)
    , script_(script) {
    setFocusPolicy(Qt::TabFocus);
    // The label is painted by hand, so assistive technology would find no text without this name.
    // It comes after `script_` is set, which `label` reads.
    setAccessibleName(label());
}

QString ScriptTab::label() const {
    return script_ == GameScript::chinese ? QStringLiteral("中文教材") : QStringLiteral("英文教材");
}

void ScriptTab::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

QSize ScriptTab::sizeHint() const {
    const double w = tabIcon + 7 + QFontMetricsF(tabFont()).horizontalAdvance(label()) + 28;
    return QSizeF(w, tabHeight()).toSize();
}

void ScriptTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QColor pink = AppColors::pink();
    p.setPen(Qt::NoPen);
    if (selected_) {
        p.setBrush(pink);
        p.drawRoundedRect(r, tabRadius, tabRadius);
    } else if (isHovered()) {
        p.setBrush(white(0.06));
        p.drawRoundedRect(r, tabRadius, tabRadius);
    }
    // On the pink fill of the selected tab a pink ring would hardly show, so the ring turns white
    // there.
    if (hasFocus())
        paintFocusRing(p, r, tabRadius, selected_ ? white(0.85) : scaleAlpha(pink, 0.9));

    const QColor ink = selected_ ? QColor(Qt::white) : white(0.68);
    const QFont font = tabFont();
    const QFontMetricsF fm(font);
    const QString text = label();
    const double contentW = tabIcon + 7 + fm.horizontalAdvance(text);
    // Centres icon and text but keeps them at least 6 from the left edge. In a tab 80 wide with
    // content of 75, centring would give 2.5, so x is 6; the text starts at 29 and has 80 - 6 - 29
    // = 45 left, which cuts a label 52 wide.
    const double x = std::max(r.left() + 6, r.center().x() - contentW / 2);
    paintIcon(p, QRectF(x, 0, tabIcon, r.height()), scriptIcon(script_), tabIcon, ink);
    p.setFont(font);
    p.setPen(ink);
    const double textLeft = x + tabIcon + 7;
    const double textW = std::max(0.0, r.right() - 6 - textLeft);
    p.drawText(QRectF(textLeft, 0, textW, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(text, Qt::ElideRight, textW));
}

// --- ScriptTabs ---

ScriptTabs::ScriptTabs(QWidget* parent)
    : QWidget(parent)
    , chinese_(new ScriptTab(GameScript::chinese, this))
    , english_(new ScriptTab(GameScript::english, this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ScriptTabs::sizeHint() const {
    // Both tabs get the width of the wider one. The three pads are the ones left of, between and
    // right of the tabs.
    const QSize a = chinese_->sizeHint(), b = english_->sizeHint();
    return {2 * std::max(a.width(), b.width()) + int(3 * tabPad),
            ceilInt(tabHeight() + 2 * tabPad)};
}

void ScriptTabs::resizeEvent(QResizeEvent*) {
    const double inner = width() - 3 * tabPad;
    const int h = height() - int(2 * tabPad);
    // At a width of 300, `inner` is 288 and `split` 148: the tabs are 144 wide each, at 4 and 152.
    // At 301 the split rounds to 149, so the first tab is 145 wide and the second, which takes the
    // rest, 144; no pixel is lost.
    const int split = int(std::lround(tabPad + inner / 2));
    chinese_->setGeometry(int(tabPad), int(tabPad), split - int(tabPad), h);
    english_->setGeometry(split + int(tabPad), int(tabPad),
                          width() - int(tabPad) - split - int(tabPad), h);
}

void ScriptTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white(0.08), 1));
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.28f));
    // Drawn half a pixel inside, so that the one-pixel outline lies on whole pixels and within the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius, boxRadius);
}

// --- SetupRow ---

SetupRow::SetupRow(QString label, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , chips_(new QWidget(this)) {
    // The chips have a holder of their own, so their lines break within the chip column alone;
    // label and note are painted around it by the row.
    new FlowLayout(chips_, chipSpacing, runSpacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SetupRow::setNote(const QString& note) {
    if (note == note_)
        return;
    note_ = note;
    // The note takes its width from the chips, so a new note can move them or break their line
    // differently.
    relayout();
    update();
}

// Splits the row's width into label, chips and note. Measuring, placing and painting all call
// this, so they agree on where each column lies.
SetupRow::Columns SetupRow::columns(int width) const {
    // The column fits the label when a large text size makes it wider than usual.
    const int labelWidth =
        std::max(labelColumn, ceilInt(QFontMetricsF(rowLabelFont()).horizontalAdvance(label_)));
    const int chipsLeft = labelWidth + labelGap;
    const int rest = std::max(0, width - chipsLeft);
    int noteWidth = 0;
    if (!note_.isEmpty()) {
        // The note gives way to the chips: it takes what their single line leaves, cut with an
        // ellipsis, and is left out when that would not show a few characters of it.
        const QFontMetricsF fm(noteFont());
        const int wanted = ceilInt(fm.horizontalAdvance(note_));
        // Say the row is 400 wide with a label column of 38, so `rest` is 356. With chips 200 wide
        // in one line, 356 - 200 - 12 = 144 is left: a note of 180 is cut to 144 and the chips
        // keep exactly their 200. With chips 310 wide only 34 is left; if `least` is 50, the note
        // goes and the chips get all 356.
        const int left = rest - chips_->layout()->sizeHint().width() - noteGap;
        const int least = ceilInt(fm.horizontalAdvance(note_.left(3) + QStringLiteral("…")));
        // A very short note needs room only for itself: with `wanted` 30, `least` 42 and 34 left
        // it is shown whole.
        noteWidth = left >= std::min(wanted, least) ? std::min(wanted, left) : 0;
    }
    const int chipsWidth = std::max(0, rest - (noteWidth > 0 ? noteWidth + noteGap : 0));
    return {labelWidth, chipsLeft, chipsWidth, noteWidth};
}

// Zero once the label's font is taller than a chip, so that the label does not start above the
// row.
int SetupRow::labelTop() {
    // Level with the first line of chips: about 5 below the row's top at the usual text size.
    return std::max(
        0, int(std::lround((ChoiceChip::height - QFontMetricsF(rowLabelFont()).height()) / 2)));
}

int SetupRow::heightForWidth(int width) const {
    const Columns c = columns(width);
    const int chipsH = chips_->layout()->heightForWidth(c.chipsWidth);
    // The chip height as a lower bound keeps a row without chips, such as the term row when no
    // textbook is chosen, one line high.
    return std::max(
        {chipsH, labelTop() + ceilInt(QFontMetricsF(rowLabelFont()).height()), ChoiceChip::height});
}

QSize SetupRow::sizeHint() const {
    return {400, heightForWidth(400)};
}

void SetupRow::relayout() {
    const Columns c = columns(width());
    chips_->setGeometry(c.chipsLeft, 0, c.chipsWidth, height());
    // Called directly because the holder gets no resize event when its geometry stays the same,
    // though its chips may have been replaced.
    chips_->layout()->setGeometry(chips_->rect());
    // Other chips or another note can mean another number of lines, so the column has to ask for
    // the height again.
    updateGeometry();
}

void SetupRow::resizeEvent(QResizeEvent*) {
    relayout();
}

void SetupRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Columns c = columns(width());
    const QFont lf = rowLabelFont();
    p.setFont(lf);
    p.setPen(white(0.5));
    p.drawText(QRectF(0, labelTop(), c.labelWidth, QFontMetricsF(lf).height()),
               Qt::AlignLeft | Qt::AlignVCenter, label_);
    if (c.noteWidth <= 0)
        return;
    const QFont nf = noteFont();
    const QFontMetricsF nfm(nf);
    p.setFont(nf);
    p.setPen(white(0.4));
    // Level with the first line of chips.
    p.drawText(QRectF(width() - c.noteWidth, 0, c.noteWidth, ChoiceChip::height),
               Qt::AlignRight | Qt::AlignVCenter,
               nfm.elidedText(note_, Qt::ElideRight, c.noteWidth));
}

// --- LevelCard ---

LevelCard::LevelCard(const GameLevel& level, QWidget* parent)
    : ClickableWidget(parent)
    , level_(&level) {
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(level.title);
    // Both lines of a card are cut rather than wrapped, so its height does not depend on its
    // width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LevelCard::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void LevelCard::setBestScore(int score) {
    if (score == bestScore_)
        return;
    // A repaint is enough: `sizeHint` counts the height of the score's font whether or not there
    // is a score.
    bestScore_ = score;
    update();
}

QSize LevelCard::sizeHint() const {
    const double line1 = std::max({QFontMetricsF(levelTitleFont()).height(), cardIcon,
                                   QFontMetricsF(wordCountFont()).height()});
    const double line2 = std::max(QFontMetricsF(levelSubtitleFont()).height(),
                                  QFontMetricsF(levelBestFont()).height());
    // With a first line of 17 and a second of 14 the card is 10 + 17 + 4 + 14 + 10 = 55 high.
    // `paintEvent` works out both lines in the same way.
    return {170, ceilInt(cardPadY + line1 + cardLineGap + line2 + cardPadY)};
}

// A minimum width of zero lets a layout make the card narrower than its hint of 170; the painting
// then shortens the texts, down to no width at all.
QSize LevelCard::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void LevelCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor pink = AppColors::pink();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected_) {
        p.setPen(QPen(scaleAlpha(pink, 0.8), 1));
        p.setBrush(scaleAlpha(pink, 0.2));
    } else {
        p.setPen(QPen(white(isHovered() ? 0.16 : 0.09), 1));
        p.setBrush(white(isHovered() ? 0.085 : 0.055));
    }
    p.drawRoundedRect(r, cardRadius, cardRadius);
    if (hasFocus())
        paintFocusRing(p, r, cardRadius, selected_ ? white(0.85) : scaleAlpha(pink, 0.9));

    const QRectF inner = QRectF(rect()).adjusted(cardPadX, cardPadY, -cardPadX, -cardPadY);
    const QFont tf = levelTitleFont(), wf = wordCountFont();
    const QFontMetricsF tfm(tf), wfm(wf);
    const double line1 = std::max({tfm.height(), cardIcon, wfm.height()});

    // First line: icon, title, and the number of words at the right.
    paintIcon(p, QRectF(inner.left(), inner.top(), cardIcon, line1), scriptIcon(level_->script),
              cardIcon, selected_ ? pink : white(0.5));
    const QString words = QString::number(level_->words.size()) + QStringLiteral(" 词");
    const double wordsW = wfm.horizontalAdvance(words);
    p.setFont(wf);
    p.setPen(white(selected_ ? 0.65 : 0.35));
    p.drawText(QRectF(inner.right() - wordsW - 1, inner.top(), wordsW + 1, line1),
               Qt::AlignRight | Qt::AlignVCenter, words);
    const double titleLeft = inner.left() + cardIcon + cardIconGap;
    // The word count takes its width first and the title gets the rest. In a card 170 wide the
    // content spans 12 to 158 and the title starts at 32; a count 20 wide leaves it 158 - 20 - 8 -
    // 32 = 98.
    const double titleW = std::max(0.0, inner.right() - wordsW - 8 - titleLeft);
    p.setFont(tf);
    p.setPen(white(selected_ ? 1.0 : 0.85));
    p.drawText(QRectF(titleLeft, inner.top(), titleW, line1), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(level_->title, Qt::ElideRight, titleW));

    // Second line: subtitle, and the best score at the right when there is one.
    const QFont sf = levelSubtitleFont(), bf = levelBestFont();
    const QFontMetricsF sfm(sf), bfm(bf);
    const double line2 = std::max(sfm.height(), bfm.height());
    const double y = inner.top() + line1 + cardLineGap;
    double subtitleRight = inner.right();
    // The score and its medal are set from the right and the subtitle ends 8 before them. In the
    // same card a score 25 wide puts the medal at 158 - 25 - 3 - 11 = 119, so the subtitle stops
    // at 111; without a score it runs to 158.
    if (bestScore_ > 0) {
        const QString best = QString::number(bestScore_);
        const double bestW = bfm.horizontalAdvance(best);
        const QColor yellow = AppColors::yellow();
        p.setFont(bf);
        p.setPen(scaleAlpha(yellow, 0.85));
        p.drawText(QRectF(inner.right() - bestW - 1, y, bestW + 1, line2),
                   Qt::AlignRight | Qt::AlignVCenter, best);
        const double iconLeft = inner.right() - bestW - 3 - medalIcon;
        paintIcon(p, QRectF(iconLeft, y, medalIcon, line2), QStringLiteral("medal"), medalIcon,
                  yellow);
        subtitleRight = iconLeft - 8;
    }
    const double subtitleW = std::max(0.0, subtitleRight - inner.left());
    p.setFont(sf);
    p.setPen(white(selected_ ? 0.7 : 0.45));
    p.drawText(QRectF(inner.left(), y, subtitleW, line2), Qt::AlignLeft | Qt::AlignVCenter,
               sfm.elidedText(level_->subtitle, Qt::ElideRight, subtitleW));
}

// --- RulesLine ---

RulesLine::RulesLine(QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RulesLine::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    // Another text may wrap into a different number of lines.
    updateGeometry();
    update();
}

namespace {
// Measuring and painting both take the text's place from here, so lines wrap alike in both. The
// text starts at 12 + 15 + 8 = 35 and ends 12 before the right edge: a box 400 wide leaves it 353.
QRectF rulesTextRect(const QRectF& box) {
    return box.adjusted(rulesPadX + rulesIcon + rulesIconGap, rulesPadY, -rulesPadX, -rulesPadY);
}
// A wrapped line ends with the separator rather than starting with it.
QString rulesShown(const QString& text) {
    // The no-break space ties the dot to the word before it, which leaves the ordinary space after
    // the dot as the place to break. The replacement works on a copy; `text_` keeps its plain
    // form.
    return QString(text).replace(QStringLiteral(" · "), QStringLiteral("\u00A0· "));
}
} // namespace

int RulesLine::heightForWidth(int width) const {
    // The great height only keeps the box from limiting the text; the width decides where it
    // wraps.
    const QRectF text = rulesTextRect(QRectF(0, 0, width, 10000));
    const double h =
        QFontMetricsF(rulesFont())
            .boundingRect(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, rulesShown(text_))
            .height();
    // Two lines of 16 each give 32 + 18 = 50. The icon sets the lower bound, so even an empty text
    // leaves 15 + 18 = 33.
    return ceilInt(std::max(h, rulesIcon) + 2 * rulesPadY);
}

QSize RulesLine::sizeHint() const {
    return {400, heightForWidth(400)};
}

void RulesLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.05));
    p.drawRoundedRect(box, 9, 9);
    const QFont font = rulesFont();
    const double firstLine = QFontMetricsF(font).height();
    // The icon is centred on the first line, not on the whole box, so it stays beside the start of
    // the text when the rules wrap.
    paintIcon(p, QRectF(rulesPadX, rulesPadY, rulesIcon, std::max(firstLine, rulesIcon)),
              QStringLiteral("keyboard"), rulesIcon, AppColors::teal());
    p.setFont(font);
    p.setPen(white(0.62));
    p.drawText(rulesTextRect(box), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               rulesShown(text_));
}

} // namespace keyquill
