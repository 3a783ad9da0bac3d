/*
 * Provides the building blocks of a settings page: themed labels, a wrapping layout, rows with an
 * icon and a control, and the custom-painted selector, chips, switch, buttons and text size
 * slider. The painted controls read palette and fonts while painting, whereas the label and the
 * slider store theirs and restyle when AppTheme reports a change. The animated ones keep a
 * fractional position that an animation moves and paintEvent draws, apart from the logical state,
 * which changes at once. The selector and the slider report the user's choice through a callback,
 * and setting them from code does not call it.
 */
#include "ui/settings_controls.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace keyquill {

namespace {

// Blends each channel in a straight line, alpha included: t = 0 gives a, t = 1 gives b, and
// halfway from alpha 1 to 0.5 gives 0.75. Meant for t from 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto m = [t](float x, float y) { return x + (y - x) * float(t); };
    QColor c;
    c.setRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()),
              m(a.alphaF(), b.alphaF()));
    return c;
}

// The owner is both parent and connection context, so the animation and its callback end with the
// widget. Start and end values are left to animateTo, which has to set them as doubles for the
// conversion here.
QVariantAnimation* newAnimation(QObject* owner, int ms, std::function<void(double)> step) {
    auto* a = new QVariantAnimation(owner);
    a->setDuration(ms);
    a->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner,
                     [step = std::move(step)](const QVariant& v) { step(v.toDouble()); });
    return a;
}

// Runs `a` from `from` to `to`, or jumps there at once when the widget is not on screen.
void animateTo(QVariantAnimation* a, QWidget* w, double from, double to,
               const std::function<void(double)>& jump) {
    // Stopped first, so that a run still under way cannot overwrite the position set by a jump.
    // Callers pass the position now shown as `from`, so a reversal halfway continues from there.
    a->stop();
    if (!w->isVisible() || from == to) {
        jump(to);
        return;
    }
    // From here on the step function given to newAnimation moves the position; `jump` is used only
    // for the immediate case.
    a->setStartValue(from);
    a->setEndValue(to);
    a->start();
}

const AppPalette& themePalette() {
    return AppTheme::instance().palette();
}

} // namespace

// --- ThemedLabel ---

ThemedLabel::ThemedLabel(const QString& text, double size, QFont::Weight weight,
                         QColor AppPalette::*role, QWidget* parent)
    : QLabel(text, parent)
    , size_(size)
    , weight_(weight)
    , role_(role) {
    restyle();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { restyle(); });
}

// Resolves the role against the current palette each time, since the label keeps a pointer to the
// palette member and not a colour. The font is made anew as well, because a change may concern the
// text size.
void ThemedLabel::restyle() {
    setFont(appText(size_, weight_));
    // Starts from the label's own palette so that its other colour roles stay as they are.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, AppTheme::instance().palette().*role_);
    setPalette(pal);
}

// --- Divider ---

Divider::Divider(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), themePalette().border);
}

// --- FlowLayout ---

FlowLayout::FlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
    , spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // Only the items belong to the layout; their widgets are deleted by the parent widget.
    for (QLayoutItem* item : items_)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

// The caller becomes the owner of the returned item. An index out of range gives null, which ends
// Qt's usual loops over a layout.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

QSize FlowLayout::sizeHint() const {
    int w = 0, h = 0;
    for (const QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        // The preferred width puts the items on one line, with spacing before each one once there
        // is some width: 50 and 70 with a spacing of 8 make 128.
        w += (w ? spacing_ : 0) + s.width();
        h = std::max(h, s.height());
    }
    return {w, h};
}

QSize FlowLayout::minimumSize() const {
    QSize s;
    for (const QLayoutItem* item : items_)
        s = s.expandedTo(item->minimumSize());
    return s;
}

int FlowLayout::heightForWidth(int width) const {
    // A dry run of the same arrangement, so the height announced matches the one setGeometry
    // produces.
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Fills rows from left to right, aligned at the top, and returns the height used. Three items of
// 80 by 30 in a width of 200 with a spacing of 10 start at 0 and 90, the third would end at 260
// and wraps to y = 40, and the height is 70.
int FlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x(), y = rect.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // The first item of a row never wraps, so one wider than the layout gets a row to itself
        // instead of leaving an empty one above. QRect::right() is x + width - 1, hence the + 1.
        if (x > rect.x() && x + s.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + spacing_;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + spacing_;
        rowHeight = std::max(rowHeight, s.height());
    }
    // Ends at the bottom of the last row without trailing spacing, and is 0 when no item is
    // visible.
    return y + rowHeight - rect.y();
}

// --- SettingRow ---

class SettingRowLabel final : public QWidget {
public:
    // The arguments are moved into the members, so the body has to read title_ and not title.
    SettingRowLabel(QString icon, ColorSource color, QString title, QString detail, QWidget* parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , color_(std::move(color))
        , title_(std::move(title))
        , detail_(std::move(detail)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(title_);
    }
    void setDetail(const QString& detail) {
        detail_ = detail;
        setAccessibleDescription(detail);
        // Gaining or losing the detail line can change the height, not only the picture.
        updateGeometry();
        update();
    }
    const QString& detail() const { return detail_; }
    QSize sizeHint() const override {
        const QFontMetricsF title(appText(12.5, QFont::Medium)), detail(appText(10));
        const double text = title.height() + (detail_.isEmpty() ? 0 : 2 + detail.height());
        const double w =
            34 + 12 + std::max(title.horizontalAdvance(title_), detail.horizontalAdvance(detail_));
        // The icon box sets a minimum of 34: lines of 17 and 14 make 33 with their gap and still
        // give 34. The extra pixel makes up for toSize() rounding down, which could otherwise
        // elide a title that fits.
        return QSizeF(w, std::max(34.0, text)).toSize() + QSize(1, 1);
    }
    // Box, gap and 60 for the text; below the preferred width the title and detail are elided.
    QSize minimumSizeHint() const override { return {34 + 12 + 60, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = color_();
        const QRectF box(0, (height() - 34) / 2.0, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(c, 0.12));
        p.drawRoundedRect(box, 9, 9);
        paintIcon(p, box, icon_, 16.1, c);
        const QFont titleFont = appText(12.5, QFont::Medium), detailFont = appText(10);
        const QFontMetricsF tfm(titleFont), dfm(detailFont);
        const double x = box.right() + 12, w = width() - x;
        const double total = tfm.height() + (detail_.isEmpty() ? 0 : 2 + dfm.height());
        // Title and detail are centred as one block, so a title without a detail sits in the
        // middle of the row.
        const double top = (height() - total) / 2;
        p.setFont(titleFont);
        p.setPen(themePalette().textPrimary);
        p.drawText(QRectF(x, top, w, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(title_, Qt::ElideRight, w));
        if (!detail_.isEmpty()) {
            p.setFont(detailFont);
            p.setPen(themePalette().textFaint);
            p.drawText(QRectF(x, top + tfm.height() + 2, w, dfm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       dfm.elidedText(detail_, Qt::ElideRight, w));
        }
    }

private:
    QString icon_;
    ColorSource color_;
    QString title_, detail_;
};

SettingRow::SettingRow(QString icon, ColorSource color, QString title, QWidget* control,
                       QString detail, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    label_ = new SettingRowLabel(std::move(icon), std::move(color), std::move(title),
                                 std::move(detail), this);
    row->addWidget(label_, 1);
    // A row may have no control, and the label then fills it. A control given here becomes a child
    // of the row, which deletes it.
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void SettingRow::setDetail(const QString& detail) {
    label_->setDetail(detail);
}
const QString& SettingRow::detail() const {
    return label_->detail();
}

// --- AppearanceSelector ---

namespace {
struct AppearanceChoice {
    AppearanceMode mode;
    const char16_t* label;
    const char* icon;
};
// The order here is the order on screen and for the arrow keys. The number of choices is also
// written out in choiceIndex, sizeHint and keyPressEvent, so a new entry has to be added there
// too.
constexpr AppearanceChoice appearanceChoices[] = {
    {AppearanceMode::system, u"跟随系统", "sun-moon"},
    {AppearanceMode::light, u"浅色", "sun"},
    {AppearanceMode::dark, u"深色", "moon"},
};
constexpr double selectorInset = 3;
constexpr double choiceIcon = 13.8;

int choiceIndex(AppearanceMode mode) {
    for (int i = 0; i < 3; ++i)
        if (appearanceChoices[i].mode == mode)
            return i;
    // An unlisted mode falls back to the first choice, so the result is always a valid index.
    return 0;
}
} // namespace

AppearanceSelector::AppearanceSelector(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("外观"));
    // raisedAt_ counts in segments: 0.5 puts the raised plate halfway between the first and second
    // choice.
    slide_ = newAnimation(this, animationMs, [this](double v) {
        raisedAt_ = v;
        update();
    });
}

double AppearanceSelector::segmentWidth() const {
    // Measured in the bold weight of the chosen label, so a change of choice does not alter the
    // widths. A widest label of 48 gives 48 + 13.8 + 6 + 28 = 95.8, rounded up to 96.
    const QFontMetricsF fm(appText(12, QFont::DemiBold));
    double w = 0;
    for (const auto& c : appearanceChoices)
        w = std::max(w, fm.horizontalAdvance(QString::fromUtf16(c.label)));
    return std::ceil(w + choiceIcon + 6 + 2 * 14);
}

QSize AppearanceSelector::sizeHint() const {
    const QFontMetricsF fm(appText(12, QFont::DemiBold));
    return QSizeF(3 * segmentWidth() + 2 * selectorInset,
                  std::ceil(fm.height() + 16) + 2 * selectorInset)
        .toSize();
}

QRectF AppearanceSelector::choiceRect(AppearanceMode mode) const {
    const double w = segmentWidth();
    // With segments 96 wide the third choice starts at 3 + 2 * 96 = 195. Painting and mouse hits
    // both use this rectangle.
    return {selectorInset + choiceIndex(mode) * w, selectorInset, w, height() - 2 * selectorInset};
}

void AppearanceSelector::setCurrent(AppearanceMode mode) {
    // Nothing to do only if the plate also rests on the choice; a plate elsewhere or still moving
    // has to be sent there even when the mode is the same.
    if (mode == current_ && slide_->state() != QAbstractAnimation::Running &&
        raisedAt_ == choiceIndex(mode))
        return;
    current_ = mode;
    setAccessibleDescription(QString::fromUtf16(appearanceChoices[choiceIndex(mode)].label));
    animateTo(slide_, this, raisedAt_, choiceIndex(mode), [this](double v) {
        raisedAt_ = v;
        update();
    });
    update();
}

void AppearanceSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    for (const auto& c : appearanceChoices) {
        if (choiceRect(c.mode).contains(event->position())) {
            // Only reports the choice. The selector itself changes when setCurrent is called, and
            // a click on the current choice is not reported.
            if (c.mode != current_ && choose_)
                choose_(c.mode);
            return;
        }
    }
}

void AppearanceSelector::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const int next = choiceIndex(current_) + step;
    // Other keys, and steps beyond either end, go to the base class: Right on the last choice
    // gives 3 and is passed on, so the selection does not wrap around.
    if (step == 0 || next < 0 || next > 2)
        return QWidget::keyPressEvent(event);
    if (choose_)
        choose_(appearanceChoices[next].mode);
}

void AppearanceSelector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = themePalette();
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(pal.border, 1));
    p.setBrush(pal.muted);
    p.drawRoundedRect(outer, radius, radius);

    // The layers go from back to front: track, shadow, raised plate, focus ring, and the labels
    // last so that the plate never covers them.
    const double w = segmentWidth();
    // Taking the inset off the radius keeps the corners of plate and track parallel: a radius of 8
    // gives 5. It never falls below 2.
    const double inner = std::max(2.0, radius - selectorInset);
    const QRectF raised(selectorInset + raisedAt_ * w, selectorInset, w,
                        height() - 2 * selectorInset);
    // A faint shadow: black at 6 %, 2 down, softened by a few widening strokes.
    p.setPen(Qt::NoPen);
    // From the widest and faintest to the narrowest: grown by 2, 1 and 0 with alpha 5, 7 and 15.
    // They overlap, so the shadow is darkest under the plate and fades outwards.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, int(255 * 0.06 / i)));
        p.drawRoundedRect(raised.translated(0, 2).adjusted(-i + 1, -i + 1, i - 1, i - 1), inner,
                          inner);
    }
    p.setPen(QPen(pal.border, 1));
    p.setBrush(pal.card);
    p.drawRoundedRect(raised.adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(AppColors::accent(), 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), radius, radius);
    }

    for (const auto& c : appearanceChoices) {
        // Colour and weight follow the new choice at once, while the plate is still sliding
        // towards it.
        const bool chosen = c.mode == current_;
        const QColor ink = chosen ? AppColors::accent() : pal.textSecondary;
        const QFont font = appText(12, chosen ? QFont::DemiBold : QFont::Normal);
        const QString label = QString::fromUtf16(c.label);
        const QRectF r = choiceRect(c.mode);
        const double contentW = choiceIcon + 6 + QFontMetricsF(font).horizontalAdvance(label);
        const double x = r.center().x() - contentW / 2;
        paintIcon(p, QRectF(x, r.top(), choiceIcon, r.height()), QString::fromLatin1(c.icon),
                  choiceIcon, ink);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(x + choiceIcon + 6, r.top(), r.right() - x, r.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, label);
    }
}

// --- SkinChip ---

namespace {
constexpr double dot = 14;
constexpr double dotStep = 8;
constexpr double chipPadX = 12;
constexpr double checkSize = 13.8;
double dotsWidth() {
    // Three dots, each 8 further right than the one before, so neighbours overlap by 6 and the
    // group is 14 + 16 = 30 wide.
    return dot + 2 * dotStep;
}
} // namespace

SkinChip::SkinChip(QString skinId, QWidget* parent)
    : ClickableWidget(parent)
    , skinId_(std::move(skinId)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(ThemeTokens::skin(skinId_).name);
    // shown_ runs from 0 to 1 and drives fill, border and check mark together, whereas selected_
    // switches the text style at once.
    fade_ = newAnimation(this, animationMs, [this](double v) {
        shown_ = v;
        update();
    });
}

void SkinChip::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    animateTo(fade_, this, shown_, selected ? 1.0 : 0.0, [this](double v) {
        shown_ = v;
        update();
    });
    updateGeometry();
}

QSize SkinChip::sizeHint() const {
    // Sized for the bolder, checked state, so choosing a skin does not move the chips.
    const QFontMetricsF fm(appText(12, QFont::DemiBold));
    // The room for the check mark is included even while it is hidden: a name 40 wide gives 12 +
    // 30 + 9 + 40 + 7 + 13.8 + 12 = 123.8, so 124.
    const double w = chipPadX + dotsWidth() + 9 +
                     fm.horizontalAdvance(ThemeTokens::skin(skinId_).name) + 7 + checkSize +
                     chipPadX;
    return QSizeF(w, std::max(fm.height(), dot) + 16).toSize();
}

void SkinChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = themePalette();
    const ThemeSkin& skin = ThemeTokens::skin(skinId_);
    const QColor own = skin.primitives.accent;
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = withOpacity(pal.muted, shown_);
    // Hovering affects unselected chips only and replaces the fading fill with a fixed one.
    if (isHovered() && !selected_)
        fill = withOpacity(pal.muted, 0.6);
    p.setPen(QPen(mix(pal.border, withOpacity(own, 0.55), shown_), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(AppColors::accent(), 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    }

    // The skin's own light colours, whatever skin is active.
    const QColor dots[] = {skin.light.canvas, skin.light.muted, own};
    double x = chipPadX;
    const double cy = height() / 2.0;
    // Drawn from left to right, so each dot covers the right edge of the one before.
    for (const QColor& c : dots) {
        p.setPen(QPen(pal.border, 1.2));
        p.setBrush(c);
        p.drawEllipse(QRectF(x, cy - dot / 2, dot, dot));
        x += dotStep;
    }
    x = chipPadX + dotsWidth() + 9;
    const QFont font = appText(12, selected_ ? QFont::DemiBold : QFont::Medium);
    p.setFont(font);
    p.setPen(selected_ ? pal.textPrimary : pal.textSecondary);
    const double nameW = QFontMetricsF(font).horizontalAdvance(skin.name);
    p.drawText(QRectF(x, 0, nameW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, skin.name);
    // The opacity would apply to whatever is drawn after it, so the check mark comes last.
    if (shown_ > 0) {
        p.setOpacity(shown_);
        paintIcon(p, QRectF(x + nameW + 7, 0, checkSize, height()), QStringLiteral("check"),
                  checkSize, own);
    }
}

// --- ToggleSwitch ---

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slide_ = newAnimation(this, 150, [this](double v) {
        thumb_ = v;
        update();
    });
}

// Runs when setChecked is called from code. It starts from the thumb's present position, so
// switching back during a slide does not make it jump.
void ToggleSwitch::checkStateSet() {
    animateTo(slide_, this, thumb_, isChecked() ? 1.0 : 0.0, [this](double v) {
        thumb_ = v;
        update();
    });
}

void ToggleSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    // Qt does not call checkStateSet for a change made inside nextCheckState, so without this call
    // a click would switch the state but leave the thumb where it was.
    checkStateSet();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = themePalette();
    const QColor accent = AppColors::accent();
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    const double r = track.height() / 2;
    p.setPen(QPen(mix(pal.border, withOpacity(accent, 0.5), thumb_), 1));
    p.setBrush(mix(pal.muted, withOpacity(accent, 0.28), thumb_));
    p.drawRoundedRect(track, r, r);
    const double d = track.height() - 4;
    // The knob keeps 2 from the track at both ends: in a widget of 40 by 24 the track is 38 by 20
    // and the knob 16 wide, so its left edge travels from 3 to 21.
    const double x = track.left() + 2 + thumb_ * (track.width() - 4 - d);
    const QRectF knob(x, track.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawEllipse(knob.translated(0, 1));
    // When off, the knob is white in a light theme and a grey text colour in a dark one; it blends
    // into the accent as it slides.
    p.setBrush(
        mix(AppTheme::instance().isDark() ? pal.textSecondary : QColor(Qt::white), accent, thumb_));
    p.drawEllipse(knob);
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(accent, 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), r + 1, r + 1);
    }
}

// --- TextScaleSlider ---

TextScaleSlider::TextScaleSlider(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    slider_ = new QSlider(Qt::Horizontal, this);
    // The slider counts whole steps, and scale() and setScale() convert to and from the factor.
    slider_->setRange(0, steps);
    slider_->setPageStep(1);
    slider_->setFixedWidth(180);
    slider_->setCursor(Qt::PointingHandCursor);
    value_ = new ThemedLabel(QString(), 12, QFont::DemiBold, &AppPalette::textSecondary, this);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(slider_);
    row->addWidget(value_);
    // Runs for changes by the user. setScale blocks this signal and therefore updates the text
    // itself.
    connect(slider_, &QSlider::valueChanged, this, [this] {
        value_->setText(valueText());
        slider_->setAccessibleName(QStringLiteral("界面文字大小 ") + valueText());
        if (changed_)
            changed_(scale());
    });
    // Connected after value_ was created, whose own restyle is connected in its constructor. Slots
    // run in the order of connection, so the label has its new font before restyle() measures it
    // here.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { restyle(); });
    restyle();
    setScale(1.0);
}

void TextScaleSlider::restyle() {
    const AppPalette& pal = AppTheme::instance().palette();
    const QColor accent = AppColors::accent();
    // The handle is 16 high on a groove of 4, so a margin of -6 above and below lets it stick out
    // evenly. The colours are inserted as plain RGB names, without alpha.
    const QString sheet =
        QStringLiteral(
            "QSlider { min-height: 22px; background: transparent; }"
            "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
            "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
            "QSlider::handle:horizontal { width: 16px; height: 16px; margin: -6px 0; "
            "border-radius: 8px;"
            " background: %3; border: 2px solid %2; }")
            .arg(pal.border.name(), accent.name(), pal.card.name());
    // A text size step changes no colour: skip the repolish a new style sheet would cost.
    if (sheet != slider_->styleSheet())
        slider_->setStyleSheet(sheet);
    // Wide enough for "125%" in the current text size, so the slider does not shift.
    value_->setFixedWidth(
        int(std::ceil(QFontMetricsF(value_->font()).horizontalAdvance(QStringLiteral("125%")))) +
        2);
}

void TextScaleSlider::setScale(double scale) {
    // Goes to the nearest step; values outside the range end at the first or last one.
    const int v = int(std::lround((scale - minimum) / step));
    // Keeps changed_ from being called, so showing a stored scale is not reported as a new choice.
    const QSignalBlocker block(slider_);
    slider_->setValue(std::clamp(v, 0, steps));
    value_->setText(valueText());
    slider_->setAccessibleName(QStringLiteral("界面文字大小 ") + valueText());
}

double TextScaleSlider::scale() const {
    // Whole hundredths, so a step stores 1.05 rather than 1.0500000000000003.
    return std::round((minimum + slider_->value() * step) * 100) / 100;
}

QString TextScaleSlider::valueText() const {
    // Rounded and not cut off, so a product just below a whole number still reads right: 1.05
    // gives "105%".
    return QString::number(std::lround(scale() * 100)) + u'%';
}

// --- OutlinedButton ---

namespace {
constexpr double outlinedIcon = 13.8;
}

OutlinedButton::OutlinedButton(QString label, QString icon, QWidget* parent)
    : ClickableWidget(parent)
    , label_(std::move(label))
    , icon_(std::move(icon)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label_);
    // An action that does nothing until a real one is set, since a button without an action is
    // painted faded.
    setAction([] {});
}

QSize OutlinedButton::sizeHint() const {
    const QFontMetricsF fm(appText(12.5, QFont::Medium));
    // Height is the taller of label and icon plus 9 above and below: a line of 18 gives 36.
    return QSizeF(16 + outlinedIcon + 7 + fm.horizontalAdvance(label_) + 16,
                  std::max(fm.height(), outlinedIcon) + 18)
        .toSize();
}

void OutlinedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so outline, icon and label fade alike.
    if (!hasAction())
        p.setOpacity(0.45);
    const AppPalette& pal = themePalette();
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? withOpacity(AppColors::accent(), 0.7) : pal.border,
                  hasFocus() ? 1.5 : 1));
    p.setBrush(isPressed() ? pal.border : isHovered() ? pal.muted : Qt::transparent);
    p.drawRoundedRect(r, radius, radius);
    const QFont font = appText(12.5, QFont::Medium);
    const double contentW = outlinedIcon + 7 + QFontMetricsF(font).horizontalAdvance(label_);
    // Icon, gap and label are centred as one group, so the label alone sits right of the middle.
    const double x = r.center().x() - contentW / 2;
    paintIcon(p, QRectF(x, 0, outlinedIcon, height()), icon_, outlinedIcon, pal.textSecondary);
    p.setFont(font);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(x + outlinedIcon + 7, 0, r.right() - x, height()),
               Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// --- TintedPillButton ---

TintedPillButton::TintedPillButton(QString label, ColorSource color, QWidget* parent)
    : ClickableWidget(parent)
    , label_(std::move(label))
    , color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label_);
}

QSize TintedPillButton::sizeHint() const {
    const QFontMetricsF fm(appText(12, QFont::DemiBold));
    // 14 of padding on each side and 6 above and below: a label 50 wide in a line of 16 gives 78
    // by 28.
    return QSizeF(fm.horizontalAdvance(label_) + 28, fm.height() + 12).toSize();
}

void TintedPillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.4);
    const QColor c = color_();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(withOpacity(c, 0.6), 1.5) : QPen(Qt::NoPen));
    // Pressed wins over hovered, so holding the mouse down shows the strongest tint.
    p.setBrush(withOpacity(c, isPressed() ? 0.18 : isHovered() ? 0.14 : 0.09));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(appText(12, QFont::DemiBold));
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, label_);
}

} // namespace keyquill
