/*
 * Draws the interface's small building blocks (cards, pills, labels, buttons and statistic boxes)
 * by hand with QPainter instead of native controls. Colours come from the active palette or from a
 * colour function called during painting, so a repaint is enough to show a new theme. The buttons
 * share one base that turns mouse and key events into hover, press and action; they add only their
 * looks and, where needed, react through the hoverChanged and pressChanged hooks. Size hints and
 * paint code repeat the same paddings and fonts, so the two must be changed together. Setters that
 * alter a measured text or font call updateGeometry as well as update.
 */
#include "ui/components.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/kept_text.h"
#include "ui/mode_presentation.h"
#include "ui/opaque_part.h"
#include "ui/rounded_frame.h"
#include "ui/slim_scroll_bar_style.h"
#include "ui/soft_shadow.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <qdrawutil.h>

#include <cmath>
#include <vector>

namespace keyquill {

namespace {

// A card's shadow: black at 5 %, 7 down, fading over 6.
SoftShadow cardShadow(double radius) {
    return {radius, 6, 7, QColor::fromRgbF(0, 0, 0, 0.05f)};
}

QFontMetricsF metrics(const QFont& font) {
    return QFontMetricsF(font);
}

} // namespace

// The room left around a card's painted body for its shadow, larger below because the shadow falls
// downwards. AppCard adds it to its contents margins and StatTile to its size hint; both take it
// off again to find the body they paint.
QMargins cardShadowMargins() {
    return {8, 4, 8, 12};
}

// Makes the area, its viewport and its content transparent so that the background behind shows
// through. Call it after setWidget: QScrollArea turns auto-fill on for the widget it is given, and
// a widget set later would keep that fill.
void styleScrollArea(QScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (area->widget())
        area->widget()->setAutoFillBackground(false);
    styleScrollBar(area->verticalScrollBar());
    styleScrollBar(area->horizontalScrollBar());
}

void styleScrollBar(QScrollBar* bar) {
    // setStyle takes no ownership, so one shared style object serves the bars and has to outlive
    // them.
    bar->setStyle(&SlimScrollBarStyle::shared());
}

// The painter is not saved here: the pen, the brush and the antialiasing hint stay changed for the
// caller, so whatever is drawn next must set its own.
void paintCard(QPainter& painter, const QRectF& body, double radius) {
    const AppPalette& pal = activePalette();
    paintSoftShadow(painter, body, cardShadow(radius), pal.card.alpha() == 255);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(pal.border, 1));
    painter.setBrush(pal.card);
    // The half-pixel inset centres the 1-pixel border on device pixels at ratio 1 and keeps the
    // stroke inside `body`.
    painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintPendingFigure(QPainter& painter, const QRectF& line, const QFont& font, double width) {
    const double height = QFontMetricsF(font).capHeight() * 1.1;
    const QRectF bar(line.left(), line.center().y() - height / 2, std::min(width, line.width()),
                     height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(activePalette().border);
    painter.drawRoundedRect(bar, height / 2, height / 2);
    painter.restore();
}

// --- ClickableWidget ---

ClickableWidget::ClickableWidget(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

// An empty function makes the widget inert: the arrow cursor returns, presses are passed on and
// entering no longer starts a hover. The buttons also fade themselves when there is no action,
// hence the repaint.
void ClickableWidget::setAction(std::function<void()> action) {
    action_ = std::move(action);
    setCursor(action_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ClickableWidget::setKeyboardFocusable(bool focusable) {
    // StrongFocus accepts focus by Tab and by click; without focus, the Space and Return handling
    // below is not reached from the keyboard.
    setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

// Draws nothing unless the widget has focus, so paint code may call it unconditionally. A negative
// `radius` means fully rounded ends.
void ClickableWidget::paintFocusRing(QPainter& painter, const QRectF& body, double radius,
                                     const QColor& color) const {
    if (!hasFocus())
        return;
    // With a 1.5-wide pen centred 1.25 inside the body, the stroke's outer edge lies 0.5 inside it
    // (1.25 - 0.75), so it is not cut off at the widget's edge.
    const QRectF ring = body.adjusted(1.25, 1.25, -1.25, -1.25);
    // The corner shrinks with the inset to stay concentric with the body's: a radius of 9 becomes
    // 7.75. Fully rounded, a body 40 high has a ring 37.5 high and a radius of 18.75.
    const double r = radius < 0 ? ring.height() / 2 : std::max(0.0, radius - 1.25);
    painter.save();
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, r, r);
    painter.restore();
}

void ClickableWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void ClickableWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ClickableWidget::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (!action_)
        return;
    hovered_ = true;
    hoverChanged();
    update();
}

// Leaving also cancels a press, so a release that arrives afterwards does not run the action. Both
// flags are cleared before the hooks are called, which therefore see the final state.
void ClickableWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    const bool wasPressed = pressed_;
    hovered_ = pressed_ = false;
    hoverChanged();
    if (wasPressed)
        pressChanged();
    update();
}

void ClickableWidget::mousePressEvent(QMouseEvent* event) {
    if (!action_ || event->button() != Qt::LeftButton) {
        // An ignored mouse event goes on to the parent widget, so an inert widget or another
        // button's press does not swallow the click.
        event->ignore();
        return;
    }
    pressed_ = true;
    pressChanged();
    update();
}

// The action runs on release, and only if the pointer is still inside: dragging off the widget
// before letting go cancels the click.
void ClickableWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    // The press is ended and announced before the action runs, because the action may destroy this
    // widget; no member is touched after the call.
    pressed_ = false;
    pressChanged();
    update();
    if (action_ && rect().contains(event->position().toPoint())) {
        auto action = action_; // the action may replace or delete this widget's action
        action();
    }
}

// Keys run the action at once, on the key press, without going through the pressed state, so
// PrimaryButton's press animation does not play. Keys not handled here go to QWidget, which leaves
// them to the parent.
void ClickableWidget::keyPressEvent(QKeyEvent* event) {
    if (action_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        auto action = action_;
        action();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- AppCard ---

AppCard::AppCard(QWidget* parent, double radius, double padding)
    : QWidget(parent)
    , radius_(radius) {
    // The contents margins hold the shadow's room plus the padding, so a layout inside the card
    // needs no knowledge of either. A padding of 20 gives 28 left, 24 top, 28 right and 32 bottom.
    const QMargins s = cardShadowMargins();
    const int pad = qRound(padding);
    setContentsMargins(s.left() + pad, s.top() + pad, s.right() + pad, s.bottom() + pad);
}

void AppCard::setRadius(double radius) {
    radius_ = radius;
    update();
}

// A negative radius follows the active skin and is looked up at each call, so a change of skin
// shows at the next paint. Zero is a real radius: square corners.
double AppCard::radius() const {
    return radius_ >= 0 ? radius_ : ThemeTokens::activeMetrics().cardRadius;
}

void AppCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p, QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins())), radius());
}

// --- Pill ---

Pill::Pill(QString label, QString icon, ColorSource color, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon))
    , color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::setLabel(const QString& label) {
    label_ = label;
    updateGeometry();
    update();
}

void Pill::setColor(ColorSource color) {
    color_ = std::move(color);
    update();
}

// The policy is Fixed and the label is drawn without eliding, so paintedPillSize has to allow for
// the same paddings, icon gap and font as paintEvent.
QSize Pill::sizeHint() const {
    return paintedPillSize(label_, !icon_.isEmpty()).toSize();
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color_ ? color_() : AppColors::accent();
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(c, 0.12));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // Runs along the pill from left to right: 10 of padding, then the icon and a gap of 5 if there
    // is one, then the label, which ends 8 short of the right edge.
    double x = 10;
    if (!icon_.isEmpty()) {
        paintIcon(p, QRectF(x, 0, pillIconSize, r.height()), icon_, pillIconSize, c);
        x += pillIconSize + 5;
    }
    p.setFont(appText(11, QFont::DemiBold));
    p.setPen(c);
    p.drawText(QRectF(x, 0, r.width() - x - 8, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               label_);
}

// --- SectionLabel ---

SectionLabel::SectionLabel(QString text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text).toUpper()) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SectionLabel::sizeHint() const {
    // The upper-cased text is measured with the letter spacing it is painted with; without the 0.8
    // the hint would be too narrow.
    const QFontMetricsF fm = metrics(appText(10, QFont::DemiBold, 0.8));
    return QSizeF(fm.horizontalAdvance(text_), fm.height()).toSize();
}

void SectionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(appText(10, QFont::DemiBold, 0.8));
    p.setPen(activePalette().textFaint);
    // The Preferred policy lets a layout make the label narrower than its text, which then ends in
    // an ellipsis.
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(p.font()).elidedText(text_, Qt::ElideRight, width()));
}

// --- IconBtn ---

IconBtn::IconBtn(QString icon, QString tooltip, QWidget* parent)
    : ClickableWidget(parent)
    , icon_(std::move(icon)) {
    setToolTip(tooltip);
    setFixedSize(32, 32);
}

void IconBtn::setActive(bool active) {
    active_ = active;
    update();
}

void IconBtn::setIcon(const QString& icon) {
    icon_ = icon;
    update();
}

void IconBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.4);
    const AppPalette& pal = activePalette();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The active look wins over hover: an active button keeps its accent fill while the pointer is
    // over it.
    if (active_) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::accent());
    } else {
        p.setPen(QPen(pal.border, 1));
        p.setBrush(isHovered() ? pal.border : pal.muted);
    }
    p.drawRoundedRect(r, 9, 9);
    paintIcon(p, rect(), icon_, 14.95, active_ ? QColor(Qt::white) : pal.textSecondary);
}

// --- PrimaryButton ---

PrimaryButton::PrimaryButton(QString label, QString icon, QWidget* parent, bool compact)
    : ClickableWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon))
    , compact_(compact)
    , press_(new QVariantAnimation(this)) {
    press_->setDuration(200);
    press_->setStartValue(0.0);
    press_->setEndValue(1.0);
    // The animation only asks for repaints; paintEvent reads its current value itself.
    connect(press_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setAccessibleName(
        label_); // screen readers (and the end-to-end tests) find buttons by their label
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PrimaryButton::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void PrimaryButton::setIcon(const QString& icon) {
    icon_ = icon;
    updateGeometry();
    update();
}

void PrimaryButton::setColor(ColorSource color) {
    color_ = std::move(color);
    update();
}

void PrimaryButton::setTextFont(TextFont font) {
    font_ = font;
    updateGeometry();
    update();
}

QFont PrimaryButton::labelFont() const {
    // `font_` is a function pointer, and default arguments do not apply through one, so all four
    // are passed.
    return font_(compact_ ? 12 : 13, QFont::DemiBold, 0, false);
}

double PrimaryButton::iconSize() const {
    return (compact_ ? 10 : 12) * 1.15;
}

QSize PrimaryButton::sizeHint() const {
    const QFontMetricsF fm = metrics(labelFont());
    const double padX = compact_ ? 13 : 17, padY = compact_ ? 7 : 9;
    const double iconW = icon_.isEmpty() ? 0 : iconSize() + 7;
    // Room for the coloured shadow below.
    return QSizeF(padX * 2 + iconW + fm.horizontalAdvance(label_),
                  padY * 2 + std::max(fm.height(), iconSize()) + 6)
        .toSize();
}

// Press and release are one animation run forwards or backwards. Turning a running one round
// continues from where it stands: released 80 ms into the 200, it goes back from 0.4 to 0 in
// another 80 ms. A stopped one started backwards begins at its end value.
void PrimaryButton::pressChanged() {
    press_->setDirection(isPressed() ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (press_->state() != QAbstractAnimation::Running)
        press_->start();
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.45);
    const QColor c = color_ ? color_() : AppColors::accent();
    // At rest the pressed state alone decides, so a button whose animation has never run is drawn
    // correctly too.
    const double pressed = press_->state() == QAbstractAnimation::Running
                               ? press_->currentValue().toDouble()
                               : (isPressed() ? 1.0 : 0.0);
    QRectF body = QRectF(rect()).adjusted(0, 0, 0, -6);
    // A pressed button sinks by one pixel while its shadow, below, moves closer and fades to half
    // its strength.
    body.translate(0, pressed * 1.0);
    const double radius = body.height() / 2;
    // Coloured shadow: the colour at 30 %, 4 down, softened by a few widening strokes.
    p.setPen(Qt::NoPen);
    // Goes from the widest, faintest shape to the smallest, strongest one. Unpressed, the
    // opacities are 0.3 / 5, 0.3 / 4, 0.3 / 3 and 0.3 / 2, that is 0.06, 0.075, 0.1 and 0.15; they
    // overlap, so the shadow is darkest near the body and thins outwards.
    for (int i = 3; i >= 0; --i) {
        p.setBrush(scaleAlpha(c, 0.3 * (1 - pressed * 0.5) / (i + 2)));
        p.drawRoundedRect(body.translated(0, 4 - pressed).adjusted(-i + 2, -i + 2, i - 2, i),
                          radius, radius);
    }
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, c);
    gradient.setColorAt(1, scaleAlpha(c, 0.82));
    p.setBrush(gradient);
    p.drawRoundedRect(body, radius, radius);
    if (isHovered() && !isPressed()) {
        p.setBrush(QColor(255, 255, 255, 24));
        p.drawRoundedRect(body, radius, radius);
    }
    // The ring is near-white because it lies on the button's own colour, where an accent ring
    // would not show on an accent button.
    paintFocusRing(p, body, -1, QColor(255, 255, 255, 220));

    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const double icon = iconSize();
    // Icon, gap and label are centred as one block, so the label alone sits right of the middle
    // when there is an icon.
    const double contentW = fm.horizontalAdvance(label_) + (icon_.isEmpty() ? 0 : icon + 7);
    double x = body.center().x() - contentW / 2;
    if (!icon_.isEmpty()) {
        paintIcon(p, QRectF(x, body.top(), icon, body.height()), icon_, icon, Qt::white);
        x += icon + 7;
    }
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, body.top(), body.right() - x, body.height()),
               Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// --- SecondaryButton ---

SecondaryButton::SecondaryButton(QString label, QWidget* parent)
    : ClickableWidget(parent)
    , label_(std::move(label)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label_);
}

void SecondaryButton::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize SecondaryButton::sizeHint() const {
    const QFontMetricsF fm = metrics(appText(13, QFont::DemiBold));
    // 17 on each side and 9 above and below, the paddings of a full-size PrimaryButton, but
    // without the 6 for a shadow, as none is drawn.
    return QSizeF(34 + fm.horizontalAdvance(label_), 18 + fm.height()).toSize();
}

void SecondaryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.45);
    const AppPalette& pal = activePalette();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(pal.border, 1));
    p.setBrush(isHovered() ? pal.border : pal.muted);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    paintFocusRing(p, QRectF(rect()), -1, AppColors::accent());
    p.setFont(appText(13, QFont::DemiBold));
    p.setPen(pal.textPrimary);
    p.drawText(rect(), Qt::AlignCenter, label_);
}

// --- StatTile ---

StatTile::StatTile(QString label, QString value, QString icon, ColorSource color, QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , value_(std::move(value))
    , icon_(std::move(icon))
    , color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatTile::setValue(const QString& value) {
    // An unchanged value costs no repaint. A changed one needs no new layout either, because the
    // size hint does not depend on it: a long value is elided.
    if (value == value_)
        return;
    value_ = value;
    update();
}

QSize StatTile::sizeHint() const {
    const QMargins s = cardShadowMargins();
    // The sum follows paintEvent from top to bottom: padding, label line, gap, value line,
    // padding. It is rounded up so that the value line is not squeezed by a fraction of a pixel.
    const double h = 15 + metrics(appText(11, QFont::Medium)).height() + 6 +
                     metrics(appText(23, QFont::Bold)).height() + 15;
    return QSize(160 + s.left() + s.right(), int(std::ceil(h)) + s.top() + s.bottom());
}

QSize StatTile::minimumSizeHint() const {
    // The minimum includes the shadow margins: 100 leaves a body of 84 and, inside the paddings of
    // 15, 54 for the text.
    return {100, sizeHint().height()};
}

void StatTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins()));
    paintCard(p, body, 15);
    const AppPalette& pal = activePalette();
    const QColor c = color_ ? color_() : AppColors::accent();
    const QFont labelFont = appText(11, QFont::Medium);
    const QFontMetricsF lfm(labelFont);
    const QRectF inner = body.adjusted(15, 15, -15, -15);
    paintIcon(p, QRectF(inner.left(), inner.top(), iconSize, lfm.height()), icon_, iconSize, c);
    p.setFont(labelFont);
    p.setPen(pal.textSecondary);
    const QRectF labelRect(inner.left() + iconSize + 6, inner.top(), inner.width() - iconSize - 6,
                           lfm.height());
    p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
               lfm.elidedText(label_, Qt::ElideRight, labelRect.width()));
    const QFont valueFont = appText(23, QFont::Bold);
    p.setFont(valueFont);
    p.setPen(pal.textPrimary);
    const QRectF valueRect(inner.left(), inner.top() + lfm.height() + 6, inner.width(),
                           inner.bottom() - inner.top() - lfm.height() - 6);
    // An empty value means that the figure is still pending, not that it is blank.
    if (value_.isEmpty())
        return paintPendingFigure(p, valueRect, valueFont, 64);
    p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(valueFont).elidedText(value_, Qt::ElideRight, valueRect.width()));
}

// --- HeaderStat ---

HeaderStat::HeaderStat(QString label, QString value, QString icon, ColorSource color,
                       QWidget* parent)
    : QWidget(parent)
    , label_(std::move(label))
    , value_(std::move(value))
    , icon_(std::move(icon))
    , color_(std::move(color))
    , valuePart_(new OpaquePart(this, [this](QPainter& p, const QRegion&) { paintContents(p); })) {
    // The value line is a child part, so a new value can repaint that strip alone. The part draws
    // through paintContents as well, which keeps its pixels the same as those of the box around
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HeaderStat::setValue(const QString& value) {
    // While a figure is shown, `value_` is empty, so comparing texts alone would take setValue("")
    // for no change and leave the figure standing.
    if (!figure_ && value == value_)
        return;
    // Taken before the members change, since sizeHint reads them; valueChanged compares it with
    // the new hint.
    const QSize before = sizeHint();
    figure_.reset();
    after_.clear();
    value_ = value;
    valueChanged(before);
}

void HeaderStat::setFigure(qint64 figure, const QString& after) {
    // `figure_` is an optional, and an empty one equals no number, so a first figure of 0 still
    // counts as a change.
    if (figure_ == figure && after_ == after)
        return;
    const QSize before = sizeHint();
    figure_ = figure;
    after_ = after;
    value_.clear();
    valueChanged(before);
}

void HeaderStat::valueChanged(QSize before) {
    // Most values fit the room kept for "000:00": the header is laid out again only when one
    // does not, and a value that fits repaints only its line.
    if (sizeHint() != before) {
        updateGeometry();
        update();
        return;
    }
    valuePart_->update();
}

void HeaderStat::resizeEvent(QResizeEvent*) {
    placeValuePart();
}

void HeaderStat::placeValuePart() {
    // Glyphs may reach a pixel or two past their line; the frame's edge lies well outside.
    valuePart_->setGeometry(valueLine().toAlignedRect().adjusted(-2, -2, 2, 2) & rect());
}

// The value's line in widget coordinates, shared by the painting and by the placing of the value
// part. The label and value lines are centred together: at a height of 40 with lines of 10 and 14,
// the label starts at 8 and the value at 18. The left edge, 27.35, is the padding, the icon and
// the gap after it.
QRectF HeaderStat::valueLine() const {
    const QFontMetricsF lfm(font_(8, QFont::Normal, 0, false));
    const QFontMetricsF vfm(font_(12, QFont::DemiBold, 0, false));
    const double x = 10 + 10.35 + 7;
    const double top = (height() - lfm.height() - vfm.height()) / 2;
    return {x, top + lfm.height(), width() - x - 6, vfm.height()};
}

void HeaderStat::setValueColor(ColorSource color) {
    valueColor_ = std::move(color);
    update();
}

void HeaderStat::setTextFont(TextFont font) {
    font_ = font;
    // A new font moves the value line even if the widget keeps its size, and then no resize event
    // would place the part again.
    placeValuePart();
    updateGeometry();
    update();
}

QSize HeaderStat::sizeHint() const {
    const QFont labelFont = font_(8, QFont::Normal, 0, false);
    const QFont valueFont = font_(12, QFont::DemiBold, 0, false);
    const QFontMetricsF lfm = metrics(labelFont);
    const QFontMetricsF vfm = metrics(valueFont);
    // A text value is measured from the line it is drawn from, a figure from its kept digits.
    const double valueW = figure_ ? keptCountWidth(valueFont, *figure_, after_)
                                  : keptDrawnTextWidth(valueFont, value_);
    // The widest of label, value and "000:00" counts, so a running value does not change the box's
    // width until it outgrows that room.
    const double textW = std::max({keptTextWidth(labelFont, label_), valueW,
                                   keptTextWidth(valueFont, QStringLiteral("000:00"))});
    return QSizeF(10 + 10.35 + 7 + textW + 10, 8 + lfm.height() + vfm.height() + 8).toSize();
}

void HeaderStat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintContents(p);
}

// Draws the whole box in this widget's coordinates, both for the widget's own paint event and for
// the value part. Whatever the value's background consists of has to be drawn here, or the part
// would lack it.
void HeaderStat::paintContents(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    paintRoundedFrame(p, QRectF(rect()), 8.5, pal.muted, scaleAlpha(pal.border, 0.7), 1,
                      FrameReuse::keepPicture);
    const QColor c = color_ ? color_() : AppColors::accent();
    paintIcon(p, QRectF(10, 0, 10.35, height()), icon_, 10.35, c);
    const QFont labelFont = font_(8, QFont::Normal, 0, false);
    const QFont valueFont = font_(12, QFont::DemiBold, 0, false);
    const QFontMetricsF lfm(labelFont);
    const QRectF value = valueLine();
    // The box is sized to fit both texts (sizeHint), so they are drawn whole.
    p.setPen(pal.textFaint);
    drawKeptText(p, QRectF(value.left(), value.top() - lfm.height(), value.width(), lfm.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, labelFont, label_);
    p.setPen(valueColor_ ? valueColor_() : pal.textPrimary);
    // Exactly one form is current: setFigure clears the text and setValue resets the figure. The
    // test is for presence, so a figure of 0 is drawn as a number.
    if (figure_)
        drawKeptCount(p, value, Qt::AlignLeft | Qt::AlignVCenter, valueFont, *figure_, after_);
    else
        drawKeptText(p, value, Qt::AlignLeft | Qt::AlignVCenter, valueFont, value_);
}

} // namespace keyquill
