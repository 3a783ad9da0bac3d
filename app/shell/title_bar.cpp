/*
 * Draws the window's own title bar and turns mouse input on it into window actions. The round
 * buttons and the theme toggle are child widgets placed by a layout, while the logo, product name,
 * screen title and version are painted straight onto the bar, so the painted positions have to
 * agree with the layout's numbers. Button clicks, drags and double clicks go to the window
 * controls; the toggle writes the appearance mode to the store. Colours are looked up at each
 * paint, so a repaint is enough to show a new theme.
 */
#include "shell/title_bar.h"

#include "base/app_version.h"
#include "services/window_controls.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/theme_change.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace keyquill {

namespace {

// Shared by the toggle's painting and iconDrawings(), so the listed size matches the drawn one.
constexpr double themeIconSize = 16;

// One of the three round window buttons; it shows its icon while the pointer is over it.
class WindowButton final : public ClickableWidget {
public:
    WindowButton(ColorSource color, QString icon, QString tooltip, std::function<void()> action,
                 QWidget* parent)
        : ClickableWidget(parent)
        , color_(std::move(color))
        , icon_(std::move(icon))
        , fade_(new QVariantAnimation(this)) {
        setFixedSize(13, 13);
        setToolTip(tooltip);
        setAction(std::move(action));
        fade_->setDuration(120);
        fade_->setStartValue(0.0);
        fade_->setEndValue(1.0);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void hoverChanged() override {
        // Turning the direction of a running fade makes it go back from its present value, so a
        // pointer that leaves halfway causes no jump. Only a stopped fade needs start(), which
        // begins at the end that suits the direction.
        fade_->setDirection(isHovered() ? QAbstractAnimation::Forward
                                        : QAbstractAnimation::Backward);
        if (fade_->state() != QAbstractAnimation::Running)
            fade_->start();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The animation's value counts only while it runs; at rest the hover state decides, which
        // also covers the time before the first fade.
        const double t = fade_->state() == QAbstractAnimation::Running
                             ? fade_->currentValue().toDouble()
                             : (isHovered() ? 1.0 : 0.0);
        p.setPen(QPen(QColor(0, 0, 0, int(255 * 0.07)), 0.5));
        // The disc's alpha factor goes from 0.82 at rest to 1.0 under the pointer; halfway through
        // the fade it is 0.91.
        p.setBrush(scaleAlpha(color_(), 0.82 + 0.18 * t));
        // Half the width of the 0.5 pen is taken off each side, so the outline stays inside the 13
        // by 13 widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
        if (t > 0) {
            // Set after the disc is drawn, so only the icon fades in.
            p.setOpacity(t);
            paintIcon(p, rect(), icon_, 9, QColor(0, 0, 0, int(255 * 0.55)));
        }
    }

private:
    ColorSource color_;
    QString icon_;
    QVariantAnimation* fade_;
};

// The light/dark toggle: a box that fills with `muted` while hovered.
class ThemeButton final : public ClickableWidget {
public:
    ThemeButton(AppStore& store, QWidget* parent)
        : ClickableWidget(parent)
        , fade_(new QVariantAnimation(this)) {
        setFixedSize(32, 28);
        fade_->setDuration(120);
        fade_->setStartValue(0.0);
        fade_->setEndValue(1.0);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        updateToolTip();
        // The mode is worked out from the theme in force at the click, not at construction. The
        // store is held by reference and must outlive the button.
        setAction([&store] {
            store.setAppearanceMode(isDarkTheme() ? AppearanceMode::light : AppearanceMode::dark);
        });
    }

protected:
    bool event(QEvent* event) override {
        // The tooltip names the theme a click leads to, so it has to be set again whenever the
        // theme changes, whoever changed it.
        if (event->type() == themeChangeEventType())
            updateToolTip();
        return ClickableWidget::event(event);
    }
    void hoverChanged() override {
        fade_->setDirection(isHovered() ? QAbstractAnimation::Forward
                                        : QAbstractAnimation::Backward);
        if (fade_->state() != QAbstractAnimation::Running)
            fade_->start();
    }
    void paintEvent(QPaintEvent*) override {
        const bool dark = isDarkTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppPalette& pal = activePalette();
        const double t = fade_->state() == QAbstractAnimation::Running
                             ? fade_->currentValue().toDouble()
                             : (isHovered() ? 1.0 : 0.0);
        if (t > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(scaleAlpha(pal.muted, t));
            p.drawRoundedRect(rect(), 7, 7);
        }
        // The icon shows the theme a click switches to: a sun while dark, a moon while light.
        paintIcon(p, rect(), dark ? QStringLiteral("sun") : QStringLiteral("moon"), themeIconSize,
                  pal.textSecondary);
    }

private:
    void updateToolTip() {
        setToolTip(isDarkTheme() ? QStringLiteral("切换到浅色") : QStringLiteral("切换到深色"));
    }

    QVariantAnimation* fade_;
};

// Where the painted part starts: left margin, three 13-wide buttons, two gaps of 8 and a gap of
// 18, 89 in all. It repeats the layout's margin and spacing and the buttons' fixed size, so a
// change to one needs the other.
constexpr int buttonsWidth = 16 + 13 * 3 + 8 * 2 + 18;

} // namespace

QList<IconDrawing> AppTitleBar::iconDrawings() {
    return {{QStringLiteral("sun"), themeIconSize}, {QStringLiteral("moon"), themeIconSize}};
}

AppTitleBar::AppTitleBar(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , controls_(context.window) {
    setFixedHeight(barHeight);
    // It fills all of itself with an opaque colour: nothing under it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children centred above the border line.
    row->setContentsMargins(16, 0, 10, 1);
    row->setSpacing(8);
    // The actions capture the controls object itself, not the context, so they hold as long as
    // that object lives.
    WindowControls& controls = controls_;
    row->addWidget(new WindowButton(
        &AppColors::red, QStringLiteral("x"), QStringLiteral("关闭"),
        [&controls] { controls.close(); }, this));
    row->addWidget(new WindowButton(
        &AppColors::yellow, QStringLiteral("minus"), QStringLiteral("最小化"),
        [&controls] { controls.minimize(); }, this));
    row->addWidget(new WindowButton(
        &AppColors::green, QStringLiteral("plus"), QStringLiteral("缩放"),
        [&controls] { controls.toggleMaximize(); }, this));
    row->addStretch(1);
    themeButton_ = new ThemeButton(context.store, this);
    row->addWidget(themeButton_);
}

void AppTitleBar::setTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    update();
}

void AppTitleBar::paintEvent(QPaintEvent*) {
    controls_.configureTitleBar(); // cheap once done
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    // The whole bar must be filled first, because the opaque-paint attribute means Qt clears
    // nothing beforehand.
    p.fillRect(rect(), pal.surface);
    p.fillRect(QRect(0, barHeight - 1, width(), 1), pal.border);

    double x = buttonsWidth;
    // Taken from the toggle's laid-out place, so the version stays 12 to its left at any window
    // width.
    const double right = themeButton_->geometry().left() - 12;
    const double mid = (barHeight - 1) / 2.0;
    const double logoSize = logo.size;
    p.drawPixmap(QRectF(x, mid - logoSize / 2, logoSize, logoSize),
                 logoPixmap(logo, devicePixelRatioF()), QRectF());
    x += logoSize + 8;
    const QFont name = appText(12.5, QFont::DemiBold);
    const QFontMetricsF nfm(name);
    p.setFont(name);
    p.setPen(pal.textPrimary);
    const double nameW = nfm.horizontalAdvance(QStringLiteral("KeyQuill"));
    p.drawText(QRectF(x, 0, nameW + 1, barHeight - 1), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("KeyQuill"));
    x += nameW + 10;

    const QFont versionFont = appText(10);
    const QFontMetricsF vfm(versionFont);
    const QString version = QStringLiteral("v") + appVersion();
    const double versionW = vfm.horizontalAdvance(version);
    if (!title_.isEmpty()) {
        p.fillRect(QRectF(x, mid - 6, 1, 12), pal.border);
        x += 1 + 10;
        const QFont titleFont = appText(11.5);
        const QFontMetricsF tfm(titleFont);
        // The title gets what is left between the separator and the version, less a gap of 16. In
        // a narrow window this would turn negative, so it stops at 0; longer titles end in an
        // ellipsis.
        const double titleW = std::max(0.0, right - versionW - 16 - x);
        p.setFont(titleFont);
        p.setPen(pal.textSecondary);
        p.drawText(QRectF(x, 0, titleW, barHeight - 1), Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(title_, Qt::ElideRight, titleW));
    }
    p.setFont(versionFont);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(right - versionW, 0, versionW + 1, barHeight - 1),
               Qt::AlignLeft | Qt::AlignVCenter, version);
}

// The middle area, empty space included, moves the window when dragged and zooms it on a
// double click.
void AppTitleBar::mousePressEvent(QMouseEvent* event) {
    // Pressing another button during a left press disarms the drag.
    dragArmed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position();
}

void AppTitleBar::mouseMoveEvent(QMouseEvent* event) {
    // A move of 2 across and 1 down (3) is still a click; 2 and 2 (4) starts the drag. Disarming
    // first means one press starts at most one drag.
    if (dragArmed_ && (event->position() - pressAt_).manhattanLength() > 3) {
        dragArmed_ = false;
        controls_.startDrag();
    }
}

void AppTitleBar::mouseReleaseEvent(QMouseEvent*) {
    dragArmed_ = false;
}

void AppTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so the
    // drag stays disarmed and a small movement cannot drag the window being zoomed.
    dragArmed_ = false;
    if (event->button() == Qt::LeftButton)
        controls_.toggleMaximize();
}

} // namespace keyquill
