/*
 * Draws the bar that shows the key to press next and how far the lesson has come, reading both
 * from the typing session. parts() computes the layout for the present state; sessionChanged sets
 * it against painted_, the layout paintEvent last drew, and requests repaints of the parts a key
 * can change. paintEvent then draws the card and those parts that meet the dirty region. Layout
 * and drawing repeat the same fonts and gaps, so a size changed in one has to be changed in the
 * other, or text falls outside the area being repainted.
 */
#include "practice/prompt_bar.h"

#include "engine/typing_session.h"
#include "models/keyboard_layout.h"
#include "models/practice_display.h"
#include "models/text_util.h"
#include "practice/tian_zi_ge.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "ui/kept_text.h"
#include "ui/rounded_frame.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

constexpr double cardRadius = 14.5;

bool hasNonAscii(QStringView c) {
    return std::any_of(c.begin(), c.end(), [](QChar ch) { return ch.unicode() > 127; });
}

// Null means there is no unit to ask for: the run is finished, or the index lies outside the list,
// as in an empty lesson. The pointer refers into the lesson's own list, so callers use it at once
// and do not keep it.
const PracticeUnit* currentUnit(const TypingSession& session) {
    const auto& units = session.lesson().units();
    if (session.finished() || session.index() < 0 || session.index() >= int(units.size()))
        return nullptr;
    return &units[std::size_t(session.index())];
}

} // namespace

PromptBar::PromptBar(const TypingSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This promises Qt that paintEvent covers the whole of its region, so nothing beneath is
    // painted first. The canvas fill in paintEvent keeps the promise at the rounded corners.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PromptBar::setPracticeFont(PracticeFont font) {
    if (font != font_) {
        font_ = font;
        update();
    }
}

void PromptBar::sessionChanged() {
    if (session_.errorFlash() != paintedFlash_ || session_.finished() != paintedFinished_) {
        update();
        return;
    }
    // What a key changes: the cap, the prompt's key line (its label only when that changes) and
    // the count's figure, each where it was painted and where it goes now. The card around them
    // and the count's label stay as they are.
    const Parts now = parts();
    // The union covers the old text and the new one: when a short prompt follows a long one, the
    // tail of the long one lies outside the new rectangle and would stay on the screen.
    const auto changed = [this](const QRectF& was, const QRectF& is) {
        update(was.united(is).toAlignedRect().adjusted(-1, -1, 1, 1));
    };
    changed(painted_.cap, now.cap);
    changed(painted_.promptLine, now.promptLine);
    changed(painted_.countLine, now.countLine);
    if (now.label != painted_.label || now.promptLabel != painted_.promptLabel)
        changed(painted_.promptLabel, now.promptLabel);
}

// The cap is placed from the left edge and the count from the right; the prompt gets what remains
// between them, so it has to be computed last.
PromptBar::Parts PromptBar::parts() const {
    Parts parts;
    const bool chinese = session_.lesson().mode() == PracticeMode::chinese;
    const PracticeUnit* unit = currentUnit(session_);
    // A bar 70 high gives a cap of 46 from y 12 to 58. In a lower bar the cap keeps its 46 and the
    // margins shrink instead.
    const double cap = std::max(46.0, height() - 24.0);
    parts.cap = QRectF(14, (height() - cap) / 2, cap, cap);

    const QFontMetricsF lfm(appText(10.5)), cfm(appText(13, QFont::DemiBold));
    // The count is new on every key: it is drawn from kept digits and a kept text.
    const double rightW = std::max(keptCountWidth(appText(13, QFont::DemiBold),
                                                  session_.completedUnits(), countAfterFigure()),
                                   keptTextWidth(appText(10.5), QStringLiteral("已完成"))) +
                          2;
    const double blockH = lfm.height() + 3 + cfm.height();
    // Both lines of the count get the width of the wider one. They are drawn right-aligned, so a
    // figure growing from 9 to 10 spreads to the left and takes the prompt's limit with it.
    parts.count = QRectF(width() - 18 - rightW, (height() - blockH) / 2, rightW, blockH);
    parts.countLabel = QRectF(parts.count.topLeft(), QSizeF(rightW, lfm.height()));
    parts.countLine =
        QRectF(parts.count.left(), parts.count.top() + lfm.height() + 3, rightW, cfm.height());

    // The prompt runs from after the cap to the end of its longer line, kept left of the count.
    const double x = parts.cap.right() + 16;
    const double maxX = parts.count.left() - 16;
    const QFont keyFont = appText(17, QFont::DemiBold, 0, true);
    const QFontMetricsF kfm(keyFont);
    parts.label = promptLabel();
    const double labelWidth = keptTextWidth(appText(10.5), parts.label);
    double lineWidth = 0;
    if (chinese) {
        lineWidth = keptTextWidth(keyFont, unit ? unit->req.value_or(unit->c) : QString());
    } else {
        const QString key = promptKey();
        // paintEvent chooses the font by the same test. The two must agree, or the measured width
        // no longer fits what is drawn.
        const QFont keyTextFont =
            key == QStringLiteral("空格") ? appText(17, QFont::DemiBold) : keyFont;
        lineWidth = keptTextWidth(keyTextFont, key) + 12 + keptTextWidth(appText(12), promptHint());
    }
    // In a narrow bar the count can begin left of the prompt, which would make the room negative.
    // At 0 the rectangles come out empty, and std::clamp gets an upper bound that is not below its
    // lower one.
    const double room = std::max(0.0, maxX - x);
    const double ptop = (height() - lfm.height() - 3 - kfm.height()) / 2;
    parts.prompt = QRectF(x, ptop, std::clamp(std::max(labelWidth, lineWidth) + 2, 0.0, room),
                          lfm.height() + 3 + kfm.height());
    parts.promptLabel = QRectF(x, ptop, std::clamp(labelWidth + 2, 0.0, room), lfm.height());
    parts.promptLine =
        QRectF(x, ptop + lfm.height() + 3, std::clamp(lineWidth + 2, 0.0, room), kfm.height());
    return parts;
}

QString PromptBar::countAfterFigure() const {
    const bool chinese = session_.lesson().mode() == PracticeMode::chinese;
    return QStringLiteral(" / ") + QString::number(session_.lesson().characterCount()) +
           (chinese ? QStringLiteral(" 字") : QStringLiteral(" 字符"));
}

// In a Chinese lesson a unit made of ASCII characters is labelled as plain input; one with other
// characters, or no unit at all, gets the pinyin label.
QString PromptBar::promptLabel() const {
    if (session_.lesson().mode() != PracticeMode::chinese)
        return QStringLiteral("下一个按键");
    const PracticeUnit* unit = currentUnit(session_);
    return !unit || hasNonAscii(unit->c) ? QStringLiteral("当前字的拼音")
                                         : QStringLiteral("当前输入");
}

// A space is spelled out as a word, because drawn as itself it could not be seen. Without a unit a
// blank is returned, and there nothing is meant to show.
QString PromptBar::promptKey() const {
    const PracticeUnit* unit = currentUnit(session_);
    if (!unit)
        return QStringLiteral(" ");
    return unit->c == QStringLiteral(" ") ? QStringLiteral("空格") : unit->c;
}

// The general phrase steps in when there is no unit, when the layout knows no hint for the key and
// when the hint is empty, so the place beside the key is not left bare.
QString PromptBar::promptHint() const {
    const PracticeUnit* unit = currentUnit(session_);
    const std::optional<QString> hint = unit ? KeyboardLayout::hint(unit->c) : std::nullopt;
    return hint && !hint->isEmpty() ? *hint : QStringLiteral("保持节奏");
}

// The least height of 70 is the smallest cap, 46, with 12 above and below, the same figures as in
// parts(). Taller fonts push it up through the second value.
QSize PromptBar::sizeHint() const {
    const QFontMetricsF l(appText(10.5)), k(appText(17, QFont::DemiBold, 0, true));
    return QSizeF(400, std::max(46.0 + 24, l.height() + k.height() + 28)).toSize();
}

void PromptBar::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    const bool finished = session_.finished();
    const bool chinese = session_.lesson().mode() == PracticeMode::chinese;
    const PracticeUnit* unit = currentUnit(session_);
    const Parts parts = this->parts();

    // The state is recorded before drawing and before the early return further down, so the next
    // sessionChanged has the right layout to compare with even when the prompt line is skipped.
    paintedFlash_ = session_.errorFlash();
    paintedFinished_ = finished;
    painted_ = parts;
    // The canvas shows only through the card's rounded corners and its outermost pixels (under
    // a border that may be translucent); everywhere else the card's fill covers it.
    const QRegion& dirty = event->region();
    // A radius of 14.5 gives a corner of 16. Taking away one rectangle that spares 16 at the sides
    // and one that spares 16 at top and bottom leaves four corner squares of 16 by 16 and a rim
    // one pixel wide.
    const int corner = int(std::ceil(cardRadius)) + 1;
    const QRegion underCard = QRegion(rect()) -
                              QRect(corner, 1, width() - 2 * corner, height() - 2) -
                              QRect(1, corner, width() - 2, height() - 2 * corner);
    for (const QRect& r : dirty& underCard)
        p.fillRect(r, pal.canvas);
    paintRoundedFrame(p, QRectF(rect()), cardRadius, pal.card,
                      paintedFlash_ ? scaleAlpha(AppColors::red(), 0.55) : pal.border, 1,
                      FrameReuse::keepPicture);
    // A key repaints a part or two: what lies wholly outside them is not drawn. Glyphs may reach
    // a little past their line.
    const auto meets = [&dirty](const QRectF& part) {
        return dirty.intersects(part.toAlignedRect().adjusted(-3, -3, 3, 3));
    };

    // The key cap.
    const QRectF capRect = parts.cap;
    if (meets(capRect))
        paintCap(p, capRect, unit, finished, chinese);

    // The progress at the right.
    const QFont labelFont = appText(10.5);
    const QFont countFont = appText(13, QFont::DemiBold);
    const QFontMetricsF lfm(labelFont);
    p.setPen(pal.textFaint);
    if (meets(parts.countLabel))
        drawKeptText(p, parts.countLabel, Qt::AlignRight | Qt::AlignVCenter, labelFont,
                     chinese ? QStringLiteral("已完成") : QStringLiteral("进度"));
    p.setPen(pal.textPrimary);
    if (meets(parts.countLine))
        drawKeptCount(p, parts.countLine, Qt::AlignRight | Qt::AlignVCenter, countFont,
                      session_.completedUnits(), countAfterFigure());

    // The prompt between them.
    const double x = parts.prompt.left();
    const double maxX = parts.count.left() - 16;
    const QFont keyFont = appText(17, QFont::DemiBold, 0, true);
    const QFontMetricsF kfm(keyFont);
    const double ptop = parts.prompt.top();
    p.setPen(pal.textFaint);
    if (meets(parts.promptLabel))
        drawKeptText(p, QRectF(x, ptop, std::max(0.0, maxX - x), lfm.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, labelFont, parts.label);
    // The prompt line is the last thing drawn, so returning here skips nothing else.
    if (!meets(QRectF(x, parts.promptLine.top(), std::max(0.0, maxX - x), kfm.height())))
        return;
    const double baseline = ptop + lfm.height() + 3 + kfm.ascent();
    p.save();
    // A key and its hint can be wider than the room between cap and count. The clip cuts them off
    // 16 before the count.
    p.setClipRect(QRectF(x, 0, std::max(0.0, maxX - x), height()));
    if (chinese) {
        const QString req = unit ? unit->req.value_or(unit->c) : QString();
        // The pinyin is split at what has been typed: of "zhong" with two letters typed, "zh" is
        // drawn in the accent colour and "ong" in the secondary one, starting where the first
        // piece ends. The minimum keeps the split inside the text if more letters are held than
        // `req` has.
        const qsizetype typed = std::min<qsizetype>(session_.typedPinyin().size(), req.size());
        p.setPen(accent);
        drawKeptText(p, QPointF(x, baseline), keyFont, req.left(typed));
        p.setPen(pal.textSecondary);
        drawKeptText(p, QPointF(x + keptTextWidth(keyFont, req.left(typed)), baseline), keyFont,
                     req.mid(typed));
    } else {
        const QString key = promptKey();
        const QFont keyTextFont =
            key == QStringLiteral("空格") ? appText(17, QFont::DemiBold) : keyFont;
        p.setPen(accent);
        drawKeptText(p, QPointF(x, baseline), keyTextFont, key);
        const double kx = x + keptTextWidth(keyTextFont, key) + 12;
        p.setPen(pal.textSecondary);
        drawKeptText(p, QPointF(kx, baseline), appText(12), promptHint());
    }
    p.restore();
}

// The cap shows a tick at the end of a run, a Chinese character in its practice square, or
// otherwise the key centred in the cap, with a visible sign in place of a space. With no unit in
// an unfinished run it stays blank.
void PromptBar::paintCap(QPainter& p, const QRectF& capRect, const PracticeUnit* unit,
                         bool finished, bool chinese) const {
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    paintRoundedFrame(p, capRect, 11.6, finished ? pal.muted : scaleAlpha(accent, 0.12),
                      finished ? pal.border : scaleAlpha(accent, 0.5), 1.2,
                      FrameReuse::keepPicture);
    QString capText = finished ? QStringLiteral("✓") : QStringLiteral(" ");
    if (!finished && unit)
        capText = unit->c == QStringLiteral(" ") ? QStringLiteral("␣") : unit->c;
    // The square keeps its 32 whatever the size of the cap; in the smallest cap, 46, that leaves 7
    // on each side. No fill is passed, so the tint of the cap shows through. Other units of a
    // Chinese lesson take the branch below.
    if (!finished && unit && chinese && startsWithChineseCodePoint(unit->c)) {
        const QRectF square(capRect.center().x() - 16, capRect.center().y() - 16, 32, 32);
        paintTianZiGe(p, square, scaleAlpha(accent, 0.55), scaleAlpha(accent, 0.28), std::nullopt,
                      1);
        p.setPen(accent);
        drawKeptText(p, square, Qt::AlignCenter, kaiText(font_, 25), capText);
    } else {
        p.setPen(finished ? pal.textPrimary : accent);
        drawKeptText(p, capRect, Qt::AlignCenter,
                     chinese ? kaiText(font_, 19, QFont::Bold) : appText(19, QFont::Bold), capText);
    }
}

} // namespace keyquill
