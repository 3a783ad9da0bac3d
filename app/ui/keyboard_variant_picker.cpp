/*
 * A click runs showMenu, and a choice in the menu comes back through choose, which updates the
 * pill and then tells the handler. setVariant by itself never calls the handler, so an owner can
 * push a value in without hearing it back. menu_ clears itself when the menu is deleted; until
 * then it blocks a second menu and keeps the pill lit.
 */
#include "ui/keyboard_variant_picker.h"

#include "models/keyboard_layout.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/keyboard_variant_menu.h"
#include "ui/theme_change.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace keyquill {

namespace {
constexpr double padX = 10;
constexpr double chevronWidth = 8;
constexpr double chevronGap = 6;
constexpr double pillHeight = 22;
// The menu opens this far below the button's top.
constexpr int menuOffset = 30;

QFont labelFont() {
    return appText(10.5, QFont::Medium);
}
} // namespace

KeyboardVariantPicker::KeyboardVariantPicker(QWidget* parent)
    : ClickableWidget(parent) {
    setToolTip(QStringLiteral("切换键盘类型"));
    setAction([this] { showMenu(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

KeyboardVariantPicker::~KeyboardVariantPicker() =
    default; // an open menu is a child and goes with it

void KeyboardVariantPicker::setVariant(KeyboardVariant variant) {
    if (variant == variant_)
        return;
    variant_ = variant;
    // The label's width sets the size hint, and the size policy is fixed, so the layout has to ask
    // again.
    updateGeometry();
    update();
}

void KeyboardVariantPicker::setChangeHandler(std::function<void(KeyboardVariant)> handler) {
    handler_ = std::move(handler);
}

QSize KeyboardVariantPicker::sizeHint() const {
    // A label 50 wide gives 10 + 50 + 6 + 8 + 10 = 84; paintEvent takes the same paddings off
    // again and is left with 50 for the text.
    const double text =
        QFontMetricsF(labelFont()).horizontalAdvance(keyboardVariantLabel(variant_));
    return {int(std::ceil(padX + text + chevronGap + chevronWidth + padX)), int(pillHeight)};
}

void KeyboardVariantPicker::paintEvent(QPaintEvent*) {
    const AppPalette& pal = activePalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool lit = isHovered() || menu_;
    p.setPen(QPen(lit ? scaleAlpha(AppColors::accent(), 0.45) : pal.border, 1));
    p.setBrush(isPressed() ? pal.border : pal.muted);
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);

    p.setFont(labelFont());
    p.setPen(pal.textPrimary);
    const QRectF textRect(padX, 0, width() - 2 * padX - chevronGap - chevronWidth, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, keyboardVariantLabel(variant_));

    // A small down chevron.
    const double cx = width() - padX - chevronWidth / 2, cy = height() / 2.0;
    QPainterPath chevron;
    chevron.moveTo(cx - chevronWidth / 2, cy - 2);
    chevron.lineTo(cx, cy + 2);
    chevron.lineTo(cx + chevronWidth / 2, cy - 2);
    p.setPen(QPen(pal.textSecondary, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The pill's brush is still set, and drawPath would fill the open chevron with it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

void KeyboardVariantPicker::showMenu() {
    if (menu_)
        return;
    menu_ = new KeyboardVariantMenu(
        variant_, [this](KeyboardVariant v) { choose(v); }, this);
    // Repaints the pill without its lit border once the menu is gone, whether or not something was
    // chosen.
    connect(menu_, &QObject::destroyed, this, [this] { update(); });
    // The menu hangs from the side of the button nearer the window's edge, so it stays inside.
    const QWidget* top = window();
    const QPoint topLeft = mapToGlobal(QPoint(0, menuOffset));
    // In a window 1000 wide, a button centred at 700 is past the middle: if its right edge is at
    // global x 740, the body starts at 740 - 286 = 454.
    const bool alignRight = top && mapTo(top, rect().center()).x() > top->width() / 2;
    const QPoint bodyTopLeft =
        alignRight ? QPoint(mapToGlobal(QPoint(width(), 0)).x() - KeyboardVariantMenu::menuWidth,
                            topLeft.y())
                   : topLeft;
    menu_->popup(bodyTopLeft);
    update();
}

void KeyboardVariantPicker::choose(KeyboardVariant variant) {
    // Set first, so the handler already sees the new value in variant(). The handler also runs
    // when the current variant is chosen again, though setVariant then changes nothing.
    setVariant(variant);
    if (handler_) {
        auto handler = handler_; // the handler may replace this picker's handler
        handler(variant);
    }
}

bool KeyboardVariantPicker::event(QEvent* event) {
    // The size hint is measured with the label font, so it is asked for again after a theme
    // change; the base class still gets the event.
    if (event->type() == themeChangeEventType()) {
        updateGeometry();
    }
    return ClickableWidget::event(event);
}

} // namespace keyquill
