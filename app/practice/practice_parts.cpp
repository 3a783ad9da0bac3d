/*
 * Draws and lays out the parts of the practice screen: the header with its live figures, the
 * prompt for the next key, the text area above a resizable keyboard, the footer and the overlay
 * cards. The header is handed new figures through setFigures, while the prompt bar reads its
 * session in paintEvent and so shows a change only at its next repaint. The resize handle merely
 * reports how far it was dragged; the practice area keeps the wished keyboard height and limits it
 * at each layout. The footer animates towards the last progress it was given. Overlay factories
 * fill a card from the top and finish with addActions, which measures and centres it.
 */
#include "practice/practice_parts.h"

#include "engine/typing_session.h"
#include "models/keyboard_layout.h"
#include "models/practice_display.h"
#include "models/text_util.h"
#include "practice/tian_zi_ge.h"
#include "practice/typing_text_view.h"
#include "practice/virtual_keyboard.h"
#include "theme/app_theme.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/mode_presentation.h"
#include "ui/page_column.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

// Judges the unrounded figure, so 94.6 is orange although it is displayed as 95%.
QColor accuracyColor(double accuracy) {
    return accuracy >= 95 ? AppColors::green() : AppColors::orange();
}

// Looks at UTF-16 units; one above 127 is enough, and empty text gives false.
bool hasNonAscii(QStringView c) {
    return std::any_of(c.begin(), c.end(), [](QChar ch) { return ch.unicode() > 127; });
}

// Gives null once the session is finished or when the index lies outside the list: with 3 units,
// index 3 gives null. Callers must test the pointer before use.
const PracticeUnit* currentUnit(const TypingSession& session) {
    const auto& units = session.lesson().units();
    if (session.finished() || session.index() < 0 || session.index() >= int(units.size()))
        return nullptr;
    return &units[std::size_t(session.index())];
}

// A centred line of the overlay cards.
TextLine* centredLine(const QString& text, std::function<QFont()> font, ColorSource color,
                      QWidget* parent) {
    auto* line = new TextLine(text, std::move(font), std::move(color), parent);
    line->setAlignment(Qt::AlignCenter);
    return line;
}

// The lesson's title above its subtitle, each cut with an ellipsis.
class TitleBlock final : public QWidget {
public:
    TitleBlock(QString title, QString subtitle, QWidget* parent)
        : QWidget(parent)
        , title_(std::move(title))
        , subtitle_(std::move(subtitle)) {
        // Ignored makes the layout disregard the hinted width, so a long title can't push the
        // header's figures and buttons aside. The block takes the space that is left, down to the
        // minimum of 60.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(60);
    }
    QSize sizeHint() const override {
        const QFontMetricsF t(appText(17, QFont::Bold)), s(appText(10));
        return QSizeF(std::max(t.horizontalAdvance(title_), s.horizontalAdvance(subtitle_)),
                      t.height() + s.height() + 2)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const AppPalette& pal = AppTheme::instance().palette();
        const QFont tf = appText(17, QFont::Bold), sf = appText(10);
        const QFontMetricsF t(tf), s(sf);
        // Centres both lines and the gap of 2 as one block. In a height of 60 with lines of 24 and
        // 14, the title starts at 10 and the subtitle at 36.
        const double top = (height() - t.height() - s.height() - 2) / 2;
        p.setFont(tf);
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(0, top, width(), t.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   t.elidedText(title_, Qt::ElideRight, width()));
        p.setFont(sf);
        p.setPen(pal.textFaint);
        p.drawText(QRectF(0, top + t.height() + 2, width(), s.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   s.elidedText(subtitle_, Qt::ElideRight, width()));
    }

private:
    QString title_, subtitle_;
};

// One figure of the result card: value and unit on one baseline, label below.
class ResultMetric final : public QWidget {
public:
    ResultMetric(QString label, QString value, QString unit, ColorSource color, QWidget* parent)
        : QWidget(parent)
        , label_(std::move(label))
        , value_(std::move(value))
        , unit_(std::move(unit))
        , color_(std::move(color)) {
        // The height is fixed to the size hint; the width grows, so the figures spread over the
        // card's row.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF v(appText(26, QFont::Bold)), l(appText(11));
        // The width of 100 is only a starting point for the layout. The height has to agree with
        // the offsets used in paintEvent: value line, gap of 4, label line.
        return QSizeF(100, v.height() + l.height() + 4).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont vf = appText(26, QFont::Bold), uf = appText(11, QFont::Medium),
                    lf = appText(11);
        const QFontMetricsF v(vf), u(uf), l(lf);
        // Includes the gap of 3 before the unit, so value and unit are centred as a pair. In a
        // width of 100, a value of 30 and a unit of 17 make a total of 50, starting at 25 with the
        // unit at 58.
        const double uw = unit_.isEmpty() ? 0 : u.horizontalAdvance(unit_) + 3;
        const double total = v.horizontalAdvance(value_) + uw;
        const double x = (width() - total) / 2;
        // The value's ascent puts its line at the top edge, and the unit reuses this baseline in
        // spite of its smaller font.
        const double baseline = v.ascent();
        p.setFont(vf);
        p.setPen(color_());
        p.drawText(QPointF(x, baseline), value_);
        if (!unit_.isEmpty()) {
            p.setFont(uf);
            p.setPen(AppTheme::instance().palette().textFaint);
            p.drawText(QPointF(x + v.horizontalAdvance(value_) + 3, baseline), unit_);
        }
        p.setFont(lf);
        p.setPen(AppTheme::instance().palette().textFaint);
        p.drawText(QRectF(0, v.height() + 4, width(), l.height()), Qt::AlignCenter, label_);
    }

private:
    QString label_, value_, unit_;
    ColorSource color_;
};

// A hairline over the middle 70% of the height, clear of both ends: at a height of 60 it runs from
// 9 to 51.
class VerticalDivider final : public QWidget {
public:
    explicit VerticalDivider(QWidget* parent)
        : QWidget(parent) {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() * 0.15, 1, height() * 0.7),
                   AppTheme::instance().palette().border);
    }
};

// A round badge with an icon in the accent.
class Badge final : public QWidget {
public:
    Badge(QString icon, ColorSource color, QWidget* parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , color_(std::move(color)) {
        setFixedSize(60, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Asked once per paint, so the faint disc and the icon on it share one colour.
        const QColor c = color_();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(c, 0.13));
        p.drawEllipse(QRectF(rect()));
        paintIcon(p, QRectF(rect()), icon_, 26, c);
    }

private:
    QString icon_;
    ColorSource color_;
};

} // namespace

// --- header ---

PracticeHeader::PracticeHeader(const LessonData& lesson, QWidget* parent)
    : QWidget(parent)
    , back(new IconBtn(QStringLiteral("chevron-left"), QStringLiteral("返回课程列表"), this))
    , sound(new IconBtn(QStringLiteral("volume-2"), {}, this))
    , keyboard(new IconBtn(QStringLiteral("keyboard"), {}, this))
    , restart(new IconBtn(QStringLiteral("rotate-ccw"), QStringLiteral("重新开始 (⌘R)"), this))
    , pause(new IconBtn(QStringLiteral("pause"), QStringLiteral("暂停 (Esc)"), this))
    , time(new HeaderStat(QStringLiteral("时间"), QStringLiteral("00:00"), QStringLiteral("timer"),
                          &AppColors::indigo, this))
    , speed(new HeaderStat(QStringLiteral("速度"), QStringLiteral("0"), QStringLiteral("gauge"),
                           &AppColors::accent, this))
    , accuracy(new HeaderStat(
          QStringLiteral("正确率"), QStringLiteral("100%"), QStringLiteral("target"),
          [this] { return accuracyColor(accuracy_); }, this)) {
    back->setObjectName(QStringLiteral("back"));
    sound->setObjectName(QStringLiteral("sound"));
    keyboard->setObjectName(QStringLiteral("keyboardToggle"));
    restart->setObjectName(QStringLiteral("restart"));
    pause->setObjectName(QStringLiteral("pause"));
    accuracy->setObjectName(QStringLiteral("accuracy"));
    const PracticeMode mode = lesson.mode();
    // The callable reads accuracy_ whenever it runs, so setFigures only has to store the new
    // figure to change the colour.
    accuracy->setValueColor([this] { return accuracyColor(accuracy_); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(back);
    // The tint callable captures the mode by value, as the lesson reference may not outlive the
    // constructor.
    row->addWidget(new Pill(
        practiceModeTitle(mode), practiceModeIcon(mode), [mode] { return practiceModeTint(mode); },
        this));
    row->addSpacing(2);
    // The only item with a stretch factor, so it takes the width the fixed parts leave over.
    row->addWidget(new TitleBlock(lesson.title(), lesson.subtitle(), this), 1);
    row->addSpacing(6);
    for (HeaderStat* s : {time, speed, accuracy})
        row->addWidget(s);
    row->addSpacing(8);
    for (IconBtn* b : {sound, keyboard, restart, pause})
        row->addWidget(b);
}

// The colour test must run before accuracy_ is overwritten, since it compares the old figure with
// the new one. The extra update covers a colour change that leaves the text alone: from 95.2 to
// 94.8 both read 95%, yet green becomes orange. update() only schedules a paint, so the paint
// already sees the value stored after it.
void PracticeHeader::setFigures(const TypingSession& session) {
    time->setValue(formatClock(session.elapsed()));
    speed->setValue(QString::number(std::lround(session.speed())));
    const double a = session.accuracy();
    if (accuracyColor(a) != accuracyColor(accuracy_))
        accuracy->update();
    accuracy_ = a;
    accuracy->setValue(QString::number(std::lround(a)) + QStringLiteral("%"));
}

// --- prompt bar ---

PromptBar::PromptBar(const TypingSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rounded corners leave some pixels unpainted, so Qt must still fill in what lies behind
    // the bar.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Affects the glyph in the key cap only; the size hint doesn't use this font, so a repaint is
// enough.
void PromptBar::setPracticeFont(PracticeFont font) {
    if (font != font_) {
        font_ = font;
        update();
    }
}

// Takes the taller of the smallest key cap with 12 above and below, which is 70, and the two text
// lines with 28 of padding. Lines of 14 and 24 need 66, so 70 wins.
QSize PromptBar::sizeHint() const {
    const QFontMetricsF l(appText(10.5)), k(appText(17, QFont::DemiBold, 0, true));
    return QSizeF(400, std::max(46.0 + 24, l.height() + k.height() + 28)).toSize();
}

// Works from the outside in: frame, key cap at the left, progress at the right, then the prompt in
// what remains. The progress comes before the prompt because the width of its text sets where the
// prompt must stop.
void PromptBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppTheme::instance().palette();
    const QColor accent = AppColors::accent();
    const bool finished = session_.finished();
    const bool chinese = session_.lesson().mode() == PracticeMode::chinese;
    const PracticeUnit* unit = currentUnit(session_);

    // The border turns red while the session flashes an error. The half-pixel inset below keeps
    // the one-pixel stroke inside the widget.
    p.setPen(QPen(session_.errorFlash() ? withOpacity(AppColors::red(), 0.55) : pal.border, 1));
    p.setBrush(pal.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // The key cap.
    const double cap = std::max(46.0, height() - 24.0);
    // The cap is square and follows the bar's height: 70 gives a cap of 46 at y 12, 100 gives one
    // of 76. Below 70 it stays at 46 and the space around it shrinks.
    const QRectF capRect(14, (height() - cap) / 2, cap, cap);
    p.setPen(QPen(finished ? pal.border : withOpacity(accent, 0.5), 1.2));
    p.setBrush(finished ? pal.muted : withOpacity(accent, 0.12));
    p.drawRoundedRect(capRect.adjusted(0.6, 0.6, -0.6, -0.6), 11, 11);
    // A tick when finished, a blank when there is no current unit, and a visible sign for a space,
    // which would otherwise look like an empty cap.
    QString capText = finished ? QStringLiteral("✓") : QStringLiteral(" ");
    if (!finished && unit)
        capText = unit->c == QStringLiteral(" ") ? QStringLiteral("␣") : unit->c;
    // Only a unit that starts with a Chinese character gets the 32 by 32 practice grid, painted
    // first so that the glyph lies on top. Other units of a Chinese lesson, and the tick, take the
    // plain branch.
    if (!finished && unit && chinese && startsWithChineseCodePoint(unit->c)) {
        const QRectF square(capRect.center().x() - 16, capRect.center().y() - 16, 32, 32);
        paintTianZiGe(p, square, withOpacity(accent, 0.55), withOpacity(accent, 0.28), std::nullopt,
                      1);
        p.setFont(kaiText(font_, 25));
        p.setPen(accent);
        p.drawText(square, Qt::AlignCenter, capText);
    } else {
        p.setFont(chinese ? kaiText(font_, 19, QFont::Bold) : appText(19, QFont::Bold));
        p.setPen(finished ? pal.textPrimary : accent);
        p.drawText(capRect, Qt::AlignCenter, capText);
    }

    // The progress at the right.
    const QFont labelFont = appText(10.5);
    const QFont countFont = appText(13, QFont::DemiBold);
    const QFontMetricsF lfm(labelFont), cfm(countFont);
    const QString count = QString::number(session_.completedUnits()) + QStringLiteral(" / ") +
                          QString::number(session_.lesson().characterCount()) +
                          QStringLiteral(" ") +
                          (chinese ? QStringLiteral("字") : QStringLiteral("字符"));
    // Measured with the longer of the two possible labels, so it also fits the shorter one used
    // outside Chinese lessons. The 2 is slack against clipping.
    const double rightW =
        std::max(cfm.horizontalAdvance(count), lfm.horizontalAdvance(QStringLiteral("已完成"))) + 2;
    const double blockH = lfm.height() + 3 + cfm.height();
    const double top = (height() - blockH) / 2;
    const QRectF right(width() - 18 - rightW, top, rightW, blockH);
    p.setFont(labelFont);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(right.left(), top, rightW, lfm.height()), Qt::AlignRight | Qt::AlignVCenter,
               chinese ? QStringLiteral("已完成") : QStringLiteral("进度"));
    p.setFont(countFont);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(right.left(), top + lfm.height() + 3, rightW, cfm.height()),
               Qt::AlignRight | Qt::AlignVCenter, count);

    // The prompt between them.
    const double x = capRect.right() + 16;
    // With a cap of 46, the prompt starts at 76. In a bar 400 wide with a progress block of 60,
    // that block starts at 322 and the prompt has to end at 306.
    const double maxX = right.left() - 16;
    const QFont keyFont = appText(17, QFont::DemiBold, 0, true);
    const QFontMetricsF kfm(keyFont);
    const double ptop = (height() - lfm.height() - 3 - kfm.height()) / 2;
    QString label;
    // In a Chinese lesson, a unit of plain ASCII such as "A" has no pinyin to show, so it gets the
    // general label. Having no unit at all keeps the pinyin label.
    if (chinese)
        label = !unit || hasNonAscii(unit->c) ? QStringLiteral("当前字的拼音")
                                              : QStringLiteral("当前输入");
    else
        label = QStringLiteral("下一个按键");
    p.setFont(labelFont);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(x, ptop, std::max(0.0, maxX - x), lfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
    // Shared by the key and its hint, so their different font sizes still stand on one line.
    const double baseline = ptop + lfm.height() + 3 + kfm.ascent();
    p.setFont(keyFont);
    p.save();
    // Cuts a long prompt off before it runs into the progress text. The lower bound of 0 avoids a
    // negative width in a very narrow bar, and restore() at the end lifts the clip.
    p.setClipRect(QRectF(x, 0, std::max(0.0, maxX - x), height()));
    if (chinese) {
        // Without a required spelling, the unit's own text stands in; without a unit, nothing is
        // drawn.
        const QString req = unit ? unit->req.value_or(unit->c) : QString();
        // Only the length of the typed pinyin matters here, capped at the spelling's length. For
        // "zhong" with 2 letters typed, "zh" is drawn in the accent and "ong" follows in grey,
        // offset by the width of "zh".
        const qsizetype typed = std::min<qsizetype>(session_.typedPinyin().size(), req.size());
        p.setPen(accent);
        p.drawText(QPointF(x, baseline), req.left(typed));
        p.setPen(pal.textSecondary);
        p.drawText(QPointF(x + kfm.horizontalAdvance(req.left(typed)), baseline), req.mid(typed));
    } else {
        QString key = QStringLiteral(" ");
        if (unit)
            key = unit->c == QStringLiteral(" ") ? QStringLiteral("空格") : unit->c;
        const QFont keyTextFont =
            key == QStringLiteral("空格") ? appText(17, QFont::DemiBold) : keyFont;
        p.setFont(keyTextFont);
        p.setPen(accent);
        p.drawText(QPointF(x, baseline), key);
        // Measured in the font the key was drawn in, which differs for the word shown in place of
        // a space; otherwise the hint's gap of 12 would be off.
        const double kx = x + QFontMetricsF(keyTextFont).horizontalAdvance(key) + 12;
        const std::optional<QString> hint = unit ? KeyboardLayout::hint(unit->c) : std::nullopt;
        const QFont hintFont = appText(12);
        p.setFont(hintFont);
        p.setPen(pal.textSecondary);
        // The general encouragement stands in when there is no unit, no hint for it, or an empty
        // hint.
        p.drawText(QPointF(kx, baseline),
                   hint && !hint->isEmpty() ? *hint : QStringLiteral("保持节奏"));
    }
    p.restore();
}

// --- resize handle ---

ResizeHandle::ResizeHandle(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_Hover);
}

void ResizeHandle::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void ResizeHandle::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

// A set pressY_ is what marks a drag as running, and only the left button starts one. The position
// is global because the handle itself moves while the keyboard is resized, so its local
// coordinates would shift under the pointer.
void ResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressY_ = event->globalPosition().y();
    if (onDragStart)
        onDragStart();
}

// Reports the distance from the press, not from the last move: after a press at 500, moves to 480
// and 470 report -20 and -30. A listener must therefore apply it to the height it noted at
// onDragStart, not to the current one. Negative means upwards.
void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (pressY_ && onDrag)
        onDrag(event->globalPosition().y() - *pressY_);
}

// Clears the drag before calling out, so onDragEnd runs once per drag and already finds it over. A
// release without a drag does nothing.
void ResizeHandle::mouseReleaseEvent(QMouseEvent*) {
    if (pressY_) {
        pressY_.reset();
        if (onDragEnd)
            onDragEnd();
    }
}

void ResizeHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppTheme::instance().palette();
    const QColor accent = AppColors::accent();
    // The parts fit into 88: a bar from 8 to 34, the icon box from 37 to 51 and a bar from 54 to
    // 80. Changing one width means moving the others. The rounded ground shows only under the
    // pointer.
    const QRectF pill(width() / 2.0 - 44, 1, 88, height() - 2);
    if (hovered_) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.muted);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    const QColor bar = hovered_ ? withOpacity(accent, 0.55) : pal.border;
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    const double cy = height() / 2.0;
    p.drawRoundedRect(QRectF(pill.left() + 8, cy - 1.5, 26, 3), 1.5, 1.5);
    p.drawRoundedRect(QRectF(pill.right() - 34, cy - 1.5, 26, 3), 1.5, 1.5);
    paintIcon(p, QRectF(pill.center().x() - 7, cy - 7, 14, 14), QStringLiteral("move-vertical"), 12,
              hovered_ ? accent : pal.textFaint);
}

// --- practice area ---

PracticeArea::PracticeArea(TypingSession& session, QWidget* parent)
    : QWidget(parent)
    , text(new TypingTextView(session, this))
    , settings(new IconBtn(QStringLiteral("sliders-horizontal"), QStringLiteral("练习显示"), this))
    , handle(new ResizeHandle(this))
    , keyboard(new VirtualKeyboard(this)) {
    // The children have no layout; layoutParts places them by hand, so a new child must be placed
    // there as well.
    settings->setObjectName(QStringLiteral("displaySettings"));
    handle->setObjectName(QStringLiteral("resizeHandle"));
}

void PracticeArea::setKeyboardShown(bool shown) {
    if (shown == keyboardShown_)
        return;
    keyboardShown_ = shown;
    layoutParts();
}

// Keeps the wish without limiting it. If a small window allows 220 of a wished 300, the keyboard
// shows at 220 and returns to 300 once there is room.
void PracticeArea::setKeyboardHeight(double height) {
    wished_ = height;
    layoutParts();
}

// Reserves 150 for the text above the handle. It never falls below minKeyboard, because std::clamp
// in keyboardExtent requires its upper bound not to be under the lower one.
double PracticeArea::maxKeyboardHeight() const {
    return std::max(minKeyboard, height() - handleHeight - 150);
}

// Hiding the keyboard gives 0 but leaves wished_ alone, so showing it again brings back the same
// height.
double PracticeArea::keyboardExtent() const {
    return keyboardShown_ ? std::clamp(wished_, minKeyboard, maxKeyboardHeight()) : 0;
}

void PracticeArea::resizeEvent(QResizeEvent*) {
    layoutParts();
}

// Stacks text, handle and keyboard from the top, with the settings button in the right corner
// beside the text. At a width of 800 the text gets 758 and the button sits at 768.
void PracticeArea::layoutParts() {
    const int w = width();
    const double k = keyboardExtent();
    // Bounded at 0 because the smallest keyboard can be taller than the room there is; the text
    // then vanishes and the keyboard reaches past the bottom edge.
    const int textH = keyboardShown_ ? int(std::max(0.0, height() - handleHeight - k)) : height();
    const int buttonW = 32, gap = 10;
    text->setGeometry(0, 0, std::max(0, w - buttonW - gap), textH);
    settings->setGeometry(w - buttonW, 0, buttonW, buttonW);
    handle->setVisible(keyboardShown_);
    keyboard->setVisible(keyboardShown_);
    if (keyboardShown_) {
        handle->setGeometry(0, textH, w, int(handleHeight));
        keyboard->setGeometry(0, textH + int(handleHeight), w, int(std::round(k)));
    }
}

// --- footer ---

PracticeFooter::PracticeFooter(PracticeMode mode, QWidget* parent)
    : QWidget(parent)
    , mode_(mode)
    , anim_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    anim_->setDuration(220);
    anim_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step repaints only the top strip of 5, where the bar lies; the text starts at
    // 12 and stays untouched.
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toDouble();
        update(0, 0, width(), 5);
    });
}

// Comparing with the target rather than the shown value means that repeating a progress doesn't
// restart a running animation. A hidden footer jumps straight to the new value, as there is nobody
// to animate for.
void PracticeFooter::setProgress(double progress) {
    if (progress == target_)
        return;
    target_ = progress;
    if (!isVisible()) {
        shown_ = progress;
        update();
        return;
    }
    anim_->stop();
    // Starts from where the bar stands now, so a new target in mid-run causes no jump: at 0.42 on
    // the way to 0.5, a target of 0.6 runs from 0.42 to 0.6.
    anim_->setStartValue(shown_);
    anim_->setEndValue(progress);
    anim_->start();
}

void PracticeFooter::setPaused(bool paused) {
    if (paused != paused_) {
        paused_ = paused;
        update();
    }
}

QSize PracticeFooter::sizeHint() const {
    // Bar of 5 and gap of 7 add up to the 12 at which paintEvent starts the text line.
    return QSizeF(400, 5 + 7 + QFontMetricsF(appText(10.5)).height()).toSize();
}

void PracticeFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppTheme::instance().palette();
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(pal.border, 0.8));
    p.drawRoundedRect(QRectF(0, 0, width(), 5), 2.5, 2.5);
    // Progress outside 0 to 1 is limited here, so the fill can't leave its track.
    const double fill = width() * std::clamp(shown_, 0.0, 1.0);
    if (fill > 0) {
        // The gradient spans the whole track, not the filled part, so a given spot keeps its
        // colour while the bar grows.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, AppColors::accent());
        g.setColorAt(1, AppColors::indigo());
        p.setBrush(g);
        // At least 5 wide, so the rounded ends still form a full dot: 0.005 of 400 is 2 and is
        // drawn as 5. Zero progress draws nothing.
        p.drawRoundedRect(QRectF(0, 0, std::max(fill, 5.0), 5), 2.5, 2.5);
    }
    // Indexed by the numeric value of PracticeMode, so the order must follow that enum. A mode
    // with a value above 5 would read past the end unless a hint is added for it.
    static const std::array<QString, 6> hints = {
        QStringLiteral("双手放在基准键位，眼睛看屏幕，敲对才能继续。"),
        QStringLiteral("保持稳定节奏，注意大写字母需要按 Shift。"),
        QStringLiteral("按标点与空格如实输入，遇到错误会标红。"),
        QStringLiteral("按提示输入完整拼音，拼完后自动跳到下一个字。"),
        QStringLiteral("选一篇接着写，或新建一篇，内容会自动保存在本机。"),
        QStringLiteral("敲出单词字母或词语拼音即可消除，词语触底会扣掉一颗心。")};
    const QFont f = appText(10.5);
    const QFontMetricsF fm(f);
    p.setFont(f);
    const QString right =
        paused_ ? QStringLiteral("已暂停") : QStringLiteral("Esc 暂停 · ⌘R 重新开始");
    // The right-hand text is measured first, and the hint is cut with an ellipsis to leave a gap
    // of 16. In a width of 600 with rw at 122, the hint gets 462.
    const double rw = fm.horizontalAdvance(right) + 2;
    const QRectF line(0, 12, width(), fm.height());
    p.setPen(paused_ ? AppColors::orange() : pal.textFaint);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
    p.setPen(pal.textFaint);
    p.drawText(
        QRectF(0, 12, std::max(0.0, width() - rw - 16), fm.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(hints[std::size_t(mode_)], Qt::ElideRight, std::max(0.0, width() - rw - 16)));
}

// --- overlays ---

namespace {
// Leaves the shadow margins free around the painted card, because a shadow drawn beyond the
// widget's edge would be clipped.
class OverlayCard final : public QWidget {
public:
    explicit OverlayCard(QWidget* parent)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintCard(p, QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins())), 22);
    }
};
} // namespace

// Widens the widget by the side shadows and adds the shadow to the content margins, so both the
// visible card and its padding keep their intended size. The parent is read here and must not be
// null.
PracticeOverlay::PracticeOverlay(double dim, int cardWidth, QWidget* parent)
    : QWidget(parent)
    , dim_(dim)
    , card_(new OverlayCard(this)) {
    setObjectName(QStringLiteral("overlay"));
    const QMargins shadow = cardShadowMargins();
    card_->setFixedWidth(cardWidth + shadow.left() + shadow.right());
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(shadow + QMargins(28, 28, 28, 26));
    column->setSpacing(8);
    column->setAlignment(Qt::AlignHCenter);
    setGeometry(parent->rect());
}

// Has to run after the other content is added, since it sizes the card to what the column then
// holds.
void PracticeOverlay::addActions(std::vector<Action> actions) {
    auto* column = static_cast<QVBoxLayout*>(card_->layout());
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    for (Action& a : actions) {
        ClickableWidget* button =
            a.primary ? static_cast<ClickableWidget*>(new PrimaryButton(a.label, {}, card_))
                      : static_cast<ClickableWidget*>(new SecondaryButton(a.label, card_));
        button->setObjectName(a.objectName);
        // Moves the callback out of the action, so a.run must not be used after this line.
        button->setAction(std::move(a.run));
        row->addWidget(button, 0, Qt::AlignTop); // bodies line up; the primary's shadow hangs below
    }
    row->addStretch(1);
    column->addLayout(row);
    card_->adjustSize();
    // The overlay may still be hidden and its own resize event pending, so the card is placed by
    // hand.
    resizeEvent(nullptr);
}

// progress is a fraction; 0.375 becomes 37.5 and is shown as 38%.
PracticeOverlay* PracticeOverlay::paused(double progress, std::vector<Action> actions,
                                         QWidget* parent) {
    auto* o = new PracticeOverlay(0.22, 390, parent);
    o->setObjectName(QStringLiteral("pausedOverlay"));
    auto* column = static_cast<QVBoxLayout*>(o->card_->layout());
    column->addWidget(new Badge(QStringLiteral("pause"), &AppColors::accent, o->card_), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(centredLine(
        QStringLiteral("练习已暂停"), [] { return appText(18, QFont::Bold); },
        [] { return AppTheme::instance().palette().textPrimary; }, o->card_));
    column->addWidget(centredLine(
        QStringLiteral("已完成 ") + QString::number(std::lround(progress * 100)) +
            QStringLiteral("%，休息一下再继续。"),
        [] { return appText(12.5); }, [] { return AppTheme::instance().palette().textSecondary; },
        o->card_));
    o->addActions(std::move(actions));
    return o;
}

PracticeOverlay* PracticeOverlay::finished(const PracticeRecord& record, const QString& lessonTitle,
                                           bool chinese, std::vector<Action> actions,
                                           QWidget* parent) {
    auto* o = new PracticeOverlay(0.30, 420, parent);
    o->setObjectName(QStringLiteral("finishedOverlay"));
    auto* column = static_cast<QVBoxLayout*>(o->card_->layout());
    column->addWidget(new Badge(QStringLiteral("trophy"), &AppColors::accent, o->card_), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(centredLine(
        QStringLiteral("练习完成"), [] { return appText(19, QFont::Bold); },
        [] { return AppTheme::instance().palette().textPrimary; }, o->card_));
    column->addWidget(centredLine(
        lessonTitle + QStringLiteral(" · 成绩已保存"), [] { return appText(12); },
        [] { return AppTheme::instance().palette().textSecondary; }, o->card_));
    column->addSpacing(14);
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(0);
    // A local copy for the colour callable, which is still called at paints long after the record
    // reference has ended.
    const double accuracy = record.accuracy;
    metrics->addWidget(new ResultMetric(QStringLiteral("速度"),
                                        QString::number(std::lround(record.speed)),
                                        QStringLiteral("字/分"), &AppColors::accent, o->card_));
    metrics->addWidget(new VerticalDivider(o->card_));
    metrics->addWidget(new ResultMetric(
        QStringLiteral("正确率"), QString::number(std::lround(accuracy)), QStringLiteral("%"),
        [accuracy] { return accuracyColor(accuracy); }, o->card_));
    metrics->addWidget(new VerticalDivider(o->card_));
    // A clock reading needs no unit, and an empty one leaves the text centred without the extra
    // gap.
    metrics->addWidget(new ResultMetric(QStringLiteral("用时"), formatClock(record.duration), {},
                                        &AppColors::indigo, o->card_));
    column->addLayout(metrics);
    column->addSpacing(10);
    column->addWidget(centredLine(
        QStringLiteral("错按 ") + QString::number(record.errors) + QStringLiteral(" 次 · 完成 ") +
            QString::number(record.characters) + QStringLiteral(" ") +
            (chinese ? QStringLiteral("字") : QStringLiteral("字符")),
        [] { return appText(11.5); }, [] { return AppTheme::instance().palette().textFaint; },
        o->card_));
    o->addActions(std::move(actions));
    return o;
}

void PracticeOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Turns the fraction into an alpha from 0 to 255; dim_ therefore has to stay within 0 to 1 for
    // a valid colour.
    p.fillRect(rect(), QColor(0, 0, 0, int(std::round(255 * dim_))));
}

// Takes the press so that it doesn't pass on to the practice screen underneath.
void PracticeOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Uses the height for the card's fixed width where the layout supports that, otherwise the larger
// of its two size hints. In a height of 500, a card of 300 starts at 100; a card of 540 would
// start at -20 and is held at 0, keeping its top in view.
void PracticeOverlay::resizeEvent(QResizeEvent*) {
    const QSize s = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    const int h = card_->hasHeightForWidth() ? card_->heightForWidth(card_->width()) : s.height();
    card_->setGeometry((width() - card_->width()) / 2, std::max(0, (height() - h) / 2),
                       card_->width(), h);
}

} // namespace keyquill
