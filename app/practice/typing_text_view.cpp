/*
 * Shows the lesson's text in a rounded panel and follows the typing session through it. Chinese
 * lessons are laid out in equal cells, with optional pinyin above the characters; other lessons
 * become rows of handwriting on a four-line grid. rebuild resets what depends on the lesson and
 * the display settings, relayout fits sizes to the width, and texts are prepared when first
 * needed. On a session change two snapshots are compared, the units between them repainted and, on
 * a new line, a scroll scheduled. Geometry is reckoned in the view's coordinates, while the rows
 * are painted through the child widget rows_.
 */
#include "practice/typing_text_view.h"

#include "engine/typing_session.h"
#include "models/text_util.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "ui/opaque_part.h"
#include "ui/soft_shadow.h"
#include "ui/theme_change.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

constexpr double verticalPadding = 20; // above the first row and below the last
constexpr double scrollingPadding = 8; // the least above and below the rows of a long lesson
// Handwriting never gets smaller than this share of its size, however long a line: lines of the
// shipped lessons fit the narrowest panel well above it.
constexpr double minimumShrink = 0.2;
// The panel's shadow: 6 down, fading over 14.
const SoftShadow panelShadow{TypingTextView::panelRadius, 14, 6, QColor(0, 0, 0, 14)};
// Ranges this long are repainted as one area instead of cell by cell (a restart, for example).
constexpr int largeChange = 48;

QString joinedText(const LessonLine& line) {
    QString text;
    for (const PracticeUnit& unit : line.units)
        text += unit.c;
    return text;
}

const QStringList& pinyinFamilies() {
    static const QStringList families = {
        QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Segoe UI"), QStringLiteral("Arial")};
    return families;
}

// The handwriting face without ligatures: every unit keeps glyphs of its own, so "fl" of a
// drill colours its two letters apart.
QFont handwritingFont(double size) {
    QFont font = handText(size);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The y of the baseline for text of `font` drawn with line height 1 (a box as tall as the font
// size, split between ascent and descent in their ratio) centred on `centerY`.
double baselineForLineHeightOne(const QFontMetricsF& metrics, double size, double centerY) {
    const double a = metrics.ascent(), d = metrics.descent();
    const double ratio = a + d > 0 ? a / (a + d) : 0.8;
    return centerY - size / 2 + size * ratio;
}

} // namespace

// One unit of a Chinese lesson, its texts prepared once per build.
struct TypingTextView::Cell {
    bool chinese = false;
    bool space = false;
    bool latin = false; // an ASCII letter or digit: drawn in the sans face
    QStaticText pinyin;
    QStaticText character;
    double pinyinWidth = 0;
};

TypingTextView::TypingTextView(TypingSession& session, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    // A click on the text must not take the keyboard focus away from where the typing is handled.
    setFocusPolicy(Qt::NoFocus);
    // Opaque, so that a scroll step moves the pixels already painted and paints only the strip
    // it uncovers. It lies inside the rounded panel, clear of the corners.
    rows_ = new OpaquePart(this, [this](QPainter& painter, const QRegion& region) {
        // The region is reduced to its bounding rectangle, and the fill covers that same
        // rectangle, so the card colour lies under everything paintRows draws.
        const QRect dirty = region.boundingRect();
        painter.fillRect(dirty, activePalette().card);
        paintRows(painter, dirty);
    });
    scrollAnimation_ = new QVariantAnimation(this);
    scrollAnimation_->setDuration(scrollMs);
    QEasingCurve ease(QEasingCurve::BezierSpline);
    // The control points give a slow start and a slow end. The segment has to finish at (1, 1) for
    // the animation to arrive at its end value.
    ease.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    scrollAnimation_->setEasingCurve(ease);
    connect(scrollAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setScroll(value.toDouble()); });
    // This comes last because attach stops the scroll animation, which has to exist by then.
    attach(session);
}

TypingTextView::~TypingTextView() = default;

// The old session is disconnected before the new one is attached, or its changes would go on
// driving this view. Passing the session already shown does nothing, so the scroll position is
// kept.
void TypingTextView::setSession(TypingSession& session) {
    if (session_ == &session)
        return;
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    attach(session);
    update();
    scheduleScrollToCurrent();
}

// shown_ and lastScrolledLine_ are taken from the new session, so that its first notification is
// compared with its own state and not with that of the session before. The offset goes back to the
// top.
void TypingTextView::attach(TypingSession& session) {
    session_ = &session;
    connect(&session, &TypingSession::changed, this, &TypingTextView::onSessionChanged);
    shown_ = snapshot();
    lastScrolledLine_ = session.currentLineID();
    scroll_ = 0;
    scrollAnimation_->stop();
    rebuild();
    relayout();
}

// The steps build on one another: rebuild drops what the old settings shaped, the rows' widget
// takes its new place, relayout measures for the new width, and snapScroll needs the new row
// distance to find a whole row.
void TypingTextView::setDisplay(const Display& display) {
    if (display == display_)
        return;
    display_ = display;
    rebuild();
    // The width setting moves the panel, and with it the rows' own widget; both repaint whole.
    rows_->setGeometry(rowsRect());
    relayout();
    snapScroll();
    update();
    rows_->update();
    scheduleScrollToCurrent();
}

// --- derived values ---------------------------------------------------------------------------

double TypingTextView::scale() const {
    return std::clamp(display_.textScale, 0.75, 1.6);
}
double TypingTextView::widthFactor() const {
    return std::clamp(display_.widthFactor, 0.55, 1.0);
}
bool TypingTextView::isChinese() const {
    return session_ && session_->lesson().mode() == PracticeMode::chinese;
}

// The 15 between 59 and 44 is the pinyin strip, which paintCell sets aside with the same figure;
// change both together.
double TypingTextView::cellHeight() const {
    if (isChinese())
        return (display_.showPinyin ? 59 : 44) * scale();
    return 37 * scale();
}

double TypingTextView::lineSpacing() const {
    return (isChinese() ? 10 : 26) * scale();
}

// The distance from the top of one row to the top of the next. At scale 1 it is 69 for Chinese
// with pinyin, 54 without, and 23 * 1.45 + 26 = 59.35 for handwriting that is not shrunk. Before
// the handwriting has been measured the cell height stands in, which keeps this divisor above
// zero.
double TypingTextView::lineExtent() const {
    if (isChinese())
        return cellHeight() + lineSpacing();
    ensureLayout();
    return (handLineHeight_ > 0 ? handLineHeight_ : cellHeight()) + lineSpacing();
}

// The limits have a rank: the minimum width beats the factor, and the available width beats the
// minimum, so the panel does not stick out of a narrow view.
double TypingTextView::panelWidthFor(double available, double widthFactor) {
    const double factor = std::clamp(widthFactor, 0.55, 1.0);
    return std::min(available, std::max(minimumPanelWidth, factor * available));
}

QRectF TypingTextView::panelRect() const {
    const double w = panelWidthFor(width(), widthFactor());
    return QRectF((width() - w) / 2, 0, w, height());
}

double TypingTextView::usableWidth() const {
    return std::max(0.0, panelRect().width() - 2 * panelPadding);
}

// The line with the most units sets the width for the whole lesson. With 700 usable at scale 1, 16
// units would allow 43.75 and are held to 35, while 25 units give 28. maxUnits_ is at least 1, so
// the division holds for an empty lesson.
double TypingTextView::cellWidth() const {
    return std::min(35 * scale(), std::max(6.0, usableWidth() / maxUnits_));
}

double TypingTextView::squareSide() const {
    return std::min(cellWidth(), 38 * scale());
}

double TypingTextView::squareFontSize() const {
    ensureLayout();
    return squareFontSize_;
}

double TypingTextView::handwritingShrink() const {
    ensureLayout();
    return shrink_;
}

double TypingTextView::handwritingFontSize() const {
    return 23 * scale() * handwritingShrink();
}

QRectF TypingTextView::contentRect() const {
    return panelRect().adjusted(1, 1, -1, -1);
}

// The offset is rounded just as in setScroll. The two must round alike, because setScroll shifts
// painted pixels by whole steps and rows painted afterwards have to line up with them.
double TypingTextView::rowTop(int line) const {
    return contentRect().top() + topPad() + line * lineExtent() - std::round(scroll_);
}

// A number of rows takes that many row distances less one spacing, which is why one spacing is
// added to the room. For Chinese with pinyin at scale 1, a content height of 358 gives 358 - 16 +
// 10 = 352, and 352 / 69 makes 5 rows. At least 1 is returned, however low the panel.
int TypingTextView::visibleRows() const {
    // A lesson that scrolls keeps less padding, so that a short panel shows one more row.
    const double room = contentRect().height() - 2 * scrollingPadding + lineSpacing();
    return std::max(1, int(std::floor(room / lineExtent())));
}

bool TypingTextView::scrolls() const {
    return session_ && int(session_->lesson().lines().size()) > visibleRows();
}

// A lesson that scrolls shares what its whole rows leave over equally between top and bottom: 5
// rows take 5 * 69 - 10 = 335 of 358, so 11.5 goes above them.
double TypingTextView::topPad() const {
    if (!scrolls())
        return verticalPadding;
    const double rows = visibleRows() * lineExtent() - lineSpacing();
    return std::max(0.0, (contentRect().height() - rows) / 2);
}

// This is the clip for painting rows. In a lesson that scrolls it reaches half a spacing beyond
// the first and the last whole row, limited to the content area.
QRectF TypingTextView::rowsBand() const {
    const QRectF content = contentRect();
    if (!scrolls())
        return content;
    const double rows = visibleRows() * lineExtent() - lineSpacing();
    const double top = content.top() + topPad();
    const double gap = lineSpacing() / 2;
    return QRectF(content.left(), top - gap, content.width(), rows + 2 * gap) & content;
}

// The lines that do not fit, times the row distance: 12 lines with 5 visible give 7 * 69 = 483,
// where the last line stands in the bottom row.
double TypingTextView::maxScrollOffset() const {
    if (!scrolls())
        return 0;
    const int lines = int(session_->lesson().lines().size());
    return (lines - visibleRows()) * lineExtent();
}

double TypingTextView::scrollTargetFor(int line) const {
    if (!scrolls())
        return 0;
    const int first = line - (visibleRows() - 1) / 2;
    return std::clamp(first * lineExtent(), 0.0, maxScrollOffset());
}

TypingTextView::Snapshot TypingTextView::snapshot() const {
    if (!session_)
        return {};
    return {session_->index(), session_->finished(), session_->errorFlash()};
}

// The order of the tests is a ranking. The current unit is current even if it has no `req`; other
// units without one stay automatic whether passed or not, so done and pending are left for typed
// units. In a finished session no unit is current. The snapshot is passed in so that a loop over a
// row reads the session once.
TypingTextView::UnitState TypingTextView::stateAt(int unit, const Snapshot& s) const {
    if (unit == s.index && !s.finished)
        return UnitState::current;
    const auto& units = session_->lesson().units();
    if (unit >= 0 && unit < int(units.size()) && !units[size_t(unit)].req)
        return UnitState::automatic;
    if (unit < s.index)
        return UnitState::done;
    return UnitState::pending;
}

TypingTextView::UnitState TypingTextView::unitState(int unit) const {
    return session_ ? stateAt(unit, snapshot()) : UnitState::pending;
}

// The binary search needs the lines sorted by firstUnit. With lines starting at 0, 12 and 20, unit
// 15 finds 20 as the first greater start and steps back to 12. The length test then rejects a unit
// past the end of that line. Callers use the returned index as a position in lines(), so the two
// have to match.
int TypingTextView::lineOfUnit(int unit) const {
    if (!session_)
        return -1;
    const auto& lines = session_->lesson().lines();
    auto it = std::upper_bound(lines.begin(), lines.end(), unit,
                               [](int u, const LessonLine& line) { return u < line.firstUnit; });
    if (it == lines.begin())
        return -1;
    --it;
    return unit < it->firstUnit + int(it->units.size()) ? it->index : -1;
}

// The dashes keep the accent colour during an error flash; border and fill turn red. Units other
// than the current one get no fill and a thinner border.
TianZiGePainter TypingTextView::squareFor(int unit) const {
    const AppPalette& palette = activePalette();
    const QColor accent = AppColors::accent(), red = AppColors::red();
    if (unitState(unit) == UnitState::current) {
        const bool flash = session_->errorFlash();
        return {flash ? withAlpha(red, 0.85) : withAlpha(accent, 0.8), withAlpha(accent, 0.35),
                flash ? withAlpha(red, 0.07) : withAlpha(accent, 0.07), 1.6};
    }
    return {withAlpha(palette.textFaint, 0.45), withAlpha(palette.textFaint, 0.30), std::nullopt,
            1.0};
}

// Collects what one row needs to paint itself, so that the painter does not have to ask the
// session. A line out of range yields a painter with its defaults.
FourLineGridPainter TypingTextView::rowPainterFor(int line) const {
    FourLineGridPainter p;
    if (!session_ || line < 0 || line >= int(session_->lesson().lines().size()))
        return p;
    const LessonLine& l = session_->lesson().lines()[size_t(line)];
    const AppPalette& palette = activePalette();
    const QColor accent = AppColors::accent(), red = AppColors::red();
    const Snapshot s = snapshot();
    ensureLayout();
    p.text = lineText(line);
    p.lineHeight = handLineHeight_;
    p.unitColors.reserve(l.units.size());
    for (int i = 0; i < int(l.units.size()); ++i) {
        // `i` counts within the line and `k` within the lesson: states are looked up by `k`, while
        // the positions handed to the painter are given by `i`.
        const int k = l.firstUnit + i;
        switch (stateAt(k, s)) {
        case UnitState::current:
            p.current = i;
            p.unitColors.push_back(accent);
            break;
        case UnitState::automatic:
            p.unitColors.push_back(withAlpha(palette.textFaint, 0.5));
            break;
        case UnitState::done:
            p.unitColors.push_back(withAlpha(palette.textFaint, 0.8));
            break;
        case UnitState::pending:
            p.unitColors.push_back(withAlpha(palette.textPrimary, 0.88));
            break;
        }
        if (l.units[size_t(i)].c == QLatin1String(" "))
            p.spaces.push_back(i);
    }
    const bool error = s.errorFlash && p.current.has_value();
    p.highlightFill = error ? withAlpha(red, 0.10) : withAlpha(accent, 0.10);
    p.highlightBorder = error ? withAlpha(red, 0.85) : withAlpha(accent, 0.55);
    p.outerLine = withAlpha(palette.textFaint, 0.58);
    p.innerLine = withAlpha(palette.textFaint, 0.45);
    p.dot = withAlpha(palette.textFaint, 0.30);
    return p;
}

// --- building and layout ----------------------------------------------------------------------

void TypingTextView::rebuild() {
    cells_.clear();
    lineTexts_.clear();
    squareFontSize_ = 0;
    handLineHeight_ = 0;
    layoutWidth_ = -1;
    widest_ = 1;
    maxUnits_ = 1;
    if (!session_)
        return;
    const LessonData& lesson = session_->lesson();
    const double s = scale();
    if (isChinese()) {
        for (const LessonLine& line : lesson.lines())
            maxUnits_ = std::max(maxUnits_, int(line.units.size()));
        pinyinFont_ = fontAtPixelSize(pinyinFamilies(), 10.5 * s);
        pinyinFont_.setWeight(QFont::Medium);
        characterFont_ = kaiText(display_.font, 28 * s);
        latinFont_ = practiceLatinText(28 * s);
        cells_.resize(lesson.units().size());
    } else {
        // Measured at the size before shrinking; relayout divides the usable width by it for its
        // first guess.
        widest_ = std::max(1.0, widestAt(23 * s));
        lineTexts_.resize(lesson.lines().size());
    }
}

// This goes through the whole lesson, which is why relayout measures again only when the shrink
// may change.
double TypingTextView::widestAt(double size) const {
    const QFontMetricsF metrics(handwritingFont(size));
    double widest = 0;
    for (const LessonLine& line : session_->lesson().lines())
        widest = std::max(widest, metrics.horizontalAdvance(joinedText(line)));
    return widest;
}

// Functions that read a cached size call this first, so they are right even if the width changed
// after the last layout. That is also why relayout is const although it writes the cached values.
void TypingTextView::ensureLayout() const {
    if (usableWidth() != layoutWidth_)
        relayout();
}

void TypingTextView::relayout() const {
    if (!session_)
        return;
    // The width is recorded first, so that an ensureLayout reached from inside this function would
    // find it current and not call back.
    layoutWidth_ = usableWidth();
    const double s = scale();
    if (isChinese()) {
        const double d = squareSide();
        // The character takes 84 percent of its square, up to 30 at scale 1: a square of 35 gives
        // 29.4, one of 28 gives 23.52.
        const double size = std::min(30 * s, 0.84 * d);
        if (size != squareFontSize_) {
            squareFontSize_ = size;
            squareFont_ = kaiText(display_.font, size);
            for (auto& cell : cells_)
                cell.reset();
        }
    } else {
        // The longest line decides the size of every line: it must fit whole, since the
        // learner types every character of it. Glyph advances do not scale exactly with the
        // size, so the shrunk line is measured again.
        const double w = usableWidth();
        // The quotient is a first guess: a width of 600 for a line of 800 gives 0.75. If the line
        // then measures 606, the next try is 0.75 * 600 / 606 * 0.995, about 0.739, with the last
        // factor leaving a little slack. The number of tries is limited, and minimumShrink is the
        // floor.
        double shrink = w < widest_ ? std::clamp(w / widest_, minimumShrink, 1.0) : 1.0;
        if (shrink != shrink_ || handLineHeight_ == 0) {
            for (int attempt = 0; attempt < 3 && shrink < 1.0; ++attempt) {
                const double wide = widestAt(23 * s * shrink);
                if (wide <= w)
                    break;
                shrink = std::max(minimumShrink, shrink * w / wide * 0.995);
            }
        }
        // Tested a second time because the tries may have come back to the shrink already in use,
        // for which the font and the cached line texts still hold. A line height of 0 marks the
        // first layout after rebuild, when they must be made regardless.
        if (shrink != shrink_ || handLineHeight_ == 0) {
            shrink_ = shrink;
            handFont_ = handwritingFont(23 * s * shrink_);
            std::fill(lineTexts_.begin(), lineTexts_.end(), nullptr);
        }
        handLineHeight_ = 23 * s * shrink_ * 1.45;
    }
}

// Builds the text of a line on first use and keeps it. Ownership is shared, so a row painter that
// holds one stays valid when relayout clears the slot. The answer is null for a line out of range,
// and in a Chinese lesson, where lineTexts_ is empty.
std::shared_ptr<const FourLineText> TypingTextView::lineText(int line) const {
    if (line < 0 || line >= int(lineTexts_.size()))
        return nullptr;
    auto& text = lineTexts_[size_t(line)];
    if (!text)
        text = std::make_shared<const FourLineText>(session_->lesson().lines()[size_t(line)],
                                                    handFont_);
    return text;
}

// --- following the session --------------------------------------------------------------------

void TypingTextView::onSessionChanged() {
    if (!session_)
        return;
    const Snapshot now = snapshot();
    const Snapshot before = shown_;
    shown_ = now;
    if (now.index != before.index || now.finished != before.finished)
        invalidateUnits(std::min(now.index, before.index), std::max(now.index, before.index));
    else if (now.errorFlash != before.errorFlash)
        invalidateUnits(now.index, now.index);

    const int line = session_->currentLineID();
    // A scroll follows a change of line, not each key, so while the learner types on within a
    // line, a position chosen with the wheel is kept.
    if (line != lastScrolledLine_) {
        lastScrolledLine_ = line;
        scheduleScrollToCurrent();
    }
}

// A Chinese line is centred by its own number of units: 4 cells of 35 in a width of 700 start 280
// from the left. Handwriting starts at the left padding and takes the edges from the measured
// text. A unit that belongs to no line gives an empty rectangle.
QRectF TypingTextView::unitRect(int unit) const {
    const int line = lineOfUnit(unit);
    if (line < 0)
        return {};
    ensureLayout();
    const LessonLine& l = session_->lesson().lines()[size_t(line)];
    const int pos = unit - l.firstUnit;
    const double top = rowTop(line);
    const QRectF panel = panelRect();
    const double left = panel.left() + panelPadding;
    if (isChinese()) {
        const double c = cellWidth();
        const double x0 = left + (usableWidth() - int(l.units.size()) * c) / 2;
        return QRectF(x0 + pos * c, top, c, cellHeight());
    }
    const auto text = lineText(line);
    if (!text || pos >= text->unitCount())
        return {};
    return QRectF(left + text->unitLeft(pos), top, text->unitRight(pos) - text->unitLeft(pos),
                  handLineHeight_);
}

// The range is cut to the units that exist, since an index at the end of a run may lie past the
// last one.
void TypingTextView::invalidateUnits(int from, int to) {
    const int count = session_ ? int(session_->lesson().units().size()) : 0;
    from = std::max(0, from);
    to = std::min(count - 1, to);
    if (from > to)
        return;
    const QRect content = rowsRect();
    if (to - from >= largeChange) {
        updateRows(content);
        return;
    }
    const bool chinese = isChinese();
    // Strokes reach beyond their unit: at a handwriting size of 23 the margin is 3 + 6.9 = 9.9 on
    // either side. With too little of it, traces of the old colour would remain beside the unit.
    const double overhang = chinese ? 2 : 3 + 0.3 * handwritingFontSize();
    for (int k = from; k <= to; ++k) {
        QRectF r = unitRect(k);
        if (r.isNull())
            continue;
        double spill = 0;
        // Pinyin wider than its cell sticks out by half the excess on each side: 41 over a cell of
        // 35 adds 3. A unit whose cell has not been made has no measured pinyin to allow for.
        if (chinese && display_.showPinyin)
            if (const Cell* cell = cells_[size_t(k)].get())
                spill = std::max(0.0, (cell->pinyinWidth - r.width()) / 2);
        r.adjust(-overhang - spill, -2, overhang + spill, 2);
        updateRows(r.toAlignedRect() & content);
    }
}

// The call waits for the event loop, so a change of layout in progress is completed first. With
// the view as context it is dropped if the view is destroyed.
void TypingTextView::scheduleScrollToCurrent() {
    QTimer::singleShot(0, this, &TypingTextView::scrollToCurrent);
}

// The animation starts from the present offset, so a new target in the middle of a scroll carries
// on from where the rows are. A distance below half a pixel is set directly.
void TypingTextView::scrollToCurrent() {
    if (!session_ || !isVisible() || contentRect().height() <= 0)
        return;
    const double target = scrollTargetFor(session_->currentLineID());
    scrollAnimation_->stop();
    if (std::abs(target - scroll_) < 0.5) {
        setScroll(target);
        return;
    }
    scrollAnimation_->setStartValue(scroll_);
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

// dy is the distance between the rounded offsets: going from 100.4 to 103.6 gives 100 - 104 = -4,
// which is 4 pixels up. The exact offset is kept even when dy is 0, so scroll_ does not lag behind
// the animation.
void TypingTextView::setScroll(double offset) {
    offset = std::clamp(offset, 0.0, maxScrollOffset());
    const int dy = int(std::round(scroll_) - std::round(offset));
    scroll_ = offset;
    if (dy == 0)
        return;
    if (std::abs(dy) < rows_->height())
        rows_->scroll(0, dy); // moves what is painted; only the uncovered strip is painted
    else
        rows_->update();
}

// Left and top are rounded up, right and bottom down, so that at fractional positions the widget
// stays within the inset panel. A panel too small for the inset gives a size of 0 and not a
// negative one.
QRect TypingTextView::rowsRect() const {
    const QRectF inside = panelRect().adjusted(panelRadius, 1, -panelRadius, -1);
    const int left = int(std::ceil(inside.left())), top = int(std::ceil(inside.top()));
    const int right = int(std::floor(inside.right())), bottom = int(std::floor(inside.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Takes view coordinates and translates them to those of rows_, so callers must not translate
// beforehand.
void TypingTextView::updateRows(const QRect& dirty) {
    const QRect r = dirty & rows_->geometry();
    if (!r.isEmpty())
        rows_->update(r.translated(-rows_->pos()));
}

// --- events -----------------------------------------------------------------------------------

QSize TypingTextView::sizeHint() const {
    return {720, 360};
}
QSize TypingTextView::minimumSizeHint() const {
    return {120, 80};
}

// A new height or width can change how many rows are visible and with that the largest offset, so
// the snap has to follow relayout.
void TypingTextView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rows_->setGeometry(rowsRect());
    relayout();
    snapScroll();
}

void TypingTextView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // scrollToCurrent does nothing while the view is hidden, so the first paint after each show is
    // made to schedule it again.
    firstFrameDone_ = false;
}

void TypingTextView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        update();
}

// Devices that report pixels are followed by pixels; otherwise a wheel step of 120 counts as one
// row. The sign is turned because the offset grows towards the end of the lesson. An event with
// nothing to scroll is ignored, which lets the parent widget have it.
void TypingTextView::wheelEvent(QWheelEvent* event) {
    double delta = 0;
    if (!event->pixelDelta().isNull())
        delta = -event->pixelDelta().y();
    else
        delta = -event->angleDelta().y() / 120.0 * lineExtent();
    if (delta == 0 || maxScrollOffset() <= 0) {
        event->ignore();
        return;
    }
    // The wheel moves by whole rows, so that it too leaves no row cut.
    wheelRest_ += delta;
    // The cast cuts towards zero in both directions and the rest is carried over: with rows 69
    // apart, three deltas of 30 move one row at the third and leave 21 for the next event.
    const int rows = int(wheelRest_ / lineExtent());
    if (rows != 0) {
        wheelRest_ -= rows * lineExtent();
        scrollAnimation_->stop();
        // The present offset is brought to a whole row first, because an animation stopped halfway
        // may have left it between two.
        setScroll(std::round(scroll_ / lineExtent()) * lineExtent() + rows * lineExtent());
    }
    event->accept();
}

// Unlike setScroll this assigns the offset without moving painted pixels. If the row distance is
// now 54, an old offset of 552 rounds to row 10 and becomes 540.
void TypingTextView::snapScroll() {
    const double extent = lineExtent();
    scroll_ = std::clamp(std::round(scroll_ / extent) * extent, 0.0, maxScrollOffset());
}

void TypingTextView::paintEvent(QPaintEvent* event) {
    ensureLayout();
    QPainter painter(this);
    paintPanel(painter, event->rect());
    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        scheduleScrollToCurrent();
    }
}

void TypingTextView::paintRows(QPainter& painter, const QRect& dirty) {
    ensureLayout();
    if (!session_)
        return;
    painter.setClipRect(rowsBand() & QRectF(dirty));
    if (isChinese())
        paintChineseRows(painter, dirty);
    else
        paintHandwritingRows(painter, dirty);
}

void TypingTextView::paintPanel(QPainter& painter, const QRect& dirty) {
    const AppPalette& palette = activePalette();
    const QRectF panel = panelRect();
    // A key press repaints a few cells well inside the panel: the background alone will do.
    const QRectF inside = panel.adjusted(panelRadius, 1, -panelRadius, -1);
    if (inside.contains(QRectF(dirty))) {
        painter.fillRect(dirty, palette.card);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintSoftShadow(painter, panel, panelShadow);
    QPainterPath shape;
    // The outline is moved in by half the width of the pen, so the border stays inside the panel
    // instead of straddling its edge.
    shape.addRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), panelRadius, panelRadius);
    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(palette.card);
    painter.drawPath(shape);
    painter.restore();
}

void TypingTextView::paintChineseRows(QPainter& painter, const QRect& dirty) {
    const auto& lines = session_->lesson().lines();
    const double c = cellWidth();
    const double h = cellHeight();
    const double left = panelRect().left() + panelPadding;
    const double w = usableWidth();
    const QRectF area = QRectF(dirty) & rowsBand();
    if (area.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Rows are evenly spaced: only those that meet the dirty area are looked at.
    const double extent = lineExtent();
    const double firstTop = rowTop(0);
    // This start may be one row early, which the test in the loop makes up for. With rows 59 high,
    // 69 apart and starting at 12, an area from 300 gives floor(229 / 69) = 3; row 3 ends at 278
    // and is passed over, row 4 begins at 288.
    const int first = std::max(0, int(std::floor((area.top() - firstTop - h) / extent)));
    // Pinyin wider than its cell spills into the neighbours: look that much further.
    const double spill = std::max(c, 30 * scale());
    for (int i = first; i < int(lines.size()); ++i) {
        const double top = firstTop + i * extent;
        if (top > area.bottom())
            break;
        if (top + h < area.top())
            continue;
        const LessonLine& line = lines[size_t(i)];
        const double x0 = left + (w - int(line.units.size()) * c) / 2;
        for (int pos = 0; pos < int(line.units.size()); ++pos) {
            const QRectF cell(x0 + pos * c, top, c, h);
            if (cell.right() + spill < area.left() || cell.left() - spill > area.right())
                continue;
            paintCell(painter, line.firstUnit + pos, cell);
        }
    }
}

namespace {
bool isLatinOrDigit(QStringView c) {
    return c.size() == 1 && c[0].unicode() < 0x80 && c[0].isLetterOrNumber();
}
} // namespace

// Chinese characters use the font fitted to their square; letters, digits and the rest keep a size
// of 28 times the scale. paintCell takes the font from here both to prepare a static text and to
// draw it; with two different fonts the prepared layout would be of no use.
const QFont& TypingTextView::unitFont(int unit) const {
    ensureLayout();
    const QString& c = session_->lesson().units()[size_t(unit)].c;
    if (startsWithChineseCodePoint(c))
        return squareFont_;
    return isLatinOrDigit(c) ? latinFont_ : characterFont_;
}

void TypingTextView::paintCell(QPainter& painter, int unit, const QRectF& cellRect) {
    auto& slot = cells_[size_t(unit)];
    const PracticeUnit& u = session_->lesson().units()[size_t(unit)];
    const double s = scale();
    // The texts are laid out once, on the first drawing, and reused on later repaints. pinyinWidth
    // is kept with them because invalidateUnits needs it too.
    if (!slot) {
        slot = std::make_unique<Cell>();
        slot->chinese = startsWithChineseCodePoint(u.c);
        slot->space = u.c == QLatin1String(" ");
        slot->pinyin.setText(u.py && !u.py->isEmpty() ? *u.py : QStringLiteral(" "));
        slot->pinyin.setTextFormat(Qt::PlainText);
        slot->pinyin.prepare(QTransform(), pinyinFont_);
        slot->pinyinWidth = slot->pinyin.size().width();
        // A space is shown as a middle dot, since an empty cell would not tell the learner that a
        // key is due.
        slot->character.setText(slot->space ? QStringLiteral("·") : u.c);
        slot->character.setTextFormat(Qt::PlainText);
        slot->latin = isLatinOrDigit(u.c);
        slot->character.prepare(QTransform(), unitFont(unit));
    }
    const Cell& cell = *slot;
    const AppPalette& palette = activePalette();
    const QColor accent = AppColors::accent();
    const UnitState state = unitState(unit);

    QColor characterColour, pinyinColour;
    switch (state) {
    case UnitState::current:
        characterColour = accent;
        pinyinColour = accent;
        break;
    case UnitState::automatic:
        characterColour = withAlpha(palette.textFaint, 0.55);
        pinyinColour = withAlpha(palette.textFaint, 0.35);
        break;
    case UnitState::done:
        characterColour = withAlpha(palette.textFaint, 0.80);
        pinyinColour = withAlpha(palette.textFaint, 0.50);
        break;
    case UnitState::pending:
        characterColour = withAlpha(palette.textPrimary, 0.88);
        pinyinColour = withAlpha(palette.textFaint, 0.72);
        break;
    }
    if (cell.space)
        characterColour.setAlphaF(characterColour.alphaF() * 0.65f);

    const double c = cellRect.width();
    const double stripHeight = display_.showPinyin ? 15 * s : 0;
    const double boxHeight = 40 * s;
    // Strip and box are centred as one block. At scale 1, 15 + 40 in a cell of 59 and 40 in a cell
    // of 44 both leave 2 above.
    const double contentTop = cellRect.top() + (cellRect.height() - stripHeight - boxHeight) / 2;
    const double cx = cellRect.center().x();
    const QRectF box(cellRect.left(), contentTop + stripHeight, c, boxHeight);

    // A current unit that is not a Chinese character has no square to carry the mark, so it gets a
    // rounded box here and a bar below. For a Chinese character squareFor supplies the highlight.
    const bool markedLetter = state == UnitState::current && !cell.chinese;
    if (markedLetter) {
        const bool flash = session_->errorFlash();
        QPainterPath path;
        path.addRoundedRect(cellRect.adjusted(0.75, 1.75, -0.75, -1.75), 5, 5);
        painter.fillPath(path, withAlpha(accent, 0.14));
        painter.strokePath(path, QPen(flash ? AppColors::red() : withAlpha(accent, 0.5), 1.5));
    }

    if (display_.showPinyin) {
        const QFontMetricsF metrics(pinyinFont_);
        const double centerY = contentTop + stripHeight / 2;
        const double y = centerY - (metrics.ascent() + metrics.descent()) / 2;
        painter.setPen(pinyinColour);
        painter.setFont(pinyinFont_); // a static text draws in the painter's font
        painter.drawStaticText(QPointF(cx - cell.pinyinWidth / 2, y), cell.pinyin);
    }

    const QFont& font = unitFont(unit);
    const double size = cell.chinese ? squareFontSize_ : 28 * s;
    if (cell.chinese) {
        const double d = std::min(c, 38 * s);
        const QRectF square(cx - d / 2, box.center().y() - d / 2, d, d);
        squareFor(unit).paint(painter, square);
    }
    const QFontMetricsF metrics(font);
    const double baseline = baselineForLineHeightOne(metrics, size, box.center().y());
    painter.setPen(characterColour);
    painter.setFont(font);
    // A static text is placed by its top left corner and not by its baseline, so the ascent is
    // taken off again.
    painter.drawStaticText(
        QPointF(cx - cell.character.size().width() / 2, baseline - metrics.ascent()),
        cell.character);

    if (markedLetter) {
        QPainterPath bar;
        const double barWidth = 0.55 * c;
        bar.addRoundedRect(QRectF(cx - barWidth / 2, cellRect.bottom() - 2 - 2, barWidth, 2), 2, 2);
        painter.fillPath(bar, accent);
    }
}

void TypingTextView::paintHandwritingRows(QPainter& painter, const QRect& dirty) {
    const auto& lines = session_->lesson().lines();
    const QRectF area = QRectF(dirty) & rowsBand();
    if (area.isEmpty() || handLineHeight_ <= 0)
        return;
    const double left = panelRect().left() + panelPadding;
    const double w = usableWidth();
    const double extent = lineExtent();
    const double firstTop = rowTop(0);
    const int first =
        std::max(0, int(std::floor((area.top() - firstTop - handLineHeight_) / extent)));
    for (int i = first; i < int(lines.size()); ++i) {
        const double top = firstTop + i * extent;
        if (top > area.bottom())
            break;
        if (top + handLineHeight_ < area.top())
            continue;
        const FourLineGridPainter row = rowPainterFor(i);
        painter.save();
        // Each row is painted with its own top left corner as the origin, so the dirty area is
        // shifted by the opposite amount to match. The restore takes the shift back before the
        // next row adds its own.
        painter.translate(left, top);
        row.paint(painter, w, area.translated(-left, -top));
        painter.restore();
    }
}

bool TypingTextView::event(QEvent* event) {
    if (event->type() == themeChangeEventType()) {
        update();
    }
    return QWidget::event(event);
}

} // namespace keyquill
