/*
 * Paints two kinds of button, an outlined one with an icon and a borderless tinted pill, on top of
 * the click, hover and press handling of ClickableWidget. Each sizeHint adds fixed paddings to the
 * measured label, and the matching paintEvent centres the content in the resulting fixed size, so
 * font and paddings have to change in both places together.
 */
#include "ui/pill_buttons.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace keyquill {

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
    // Starts with an action that does nothing, because paintEvent fades a button whose hasAction()
    // is false.
    setAction([] {});
}

void OutlinedButton::setLabel(const QString& label) {
    if (label == label_)
        return;
    label_ = label;
    setAccessibleName(label_);
    // The size policy is fixed, so the button gets its new width only when the layout reads the
    // hint again.
    updateGeometry();
    update();
}

QSize OutlinedButton::sizeHint() const {
    const QFontMetricsF fm(appText(12.5, QFont::Medium));
    // Padding, icon, gap, label, padding: a label 60 wide gives 16 + 13.8 + 7 + 60 + 16 = 112.8,
    // rounded to 113.
    return QSizeF(16 + outlinedIcon + 7 + fm.horizontalAdvance(label_) + 16,
                  std::max(fm.height(), outlinedIcon) + 18)
        .toSize();
}

void OutlinedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.45);
    const AppPalette& pal = activePalette();
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    // Half a pixel in, so that a pen of width 1 runs along pixel centres and is not cut off at the
    // widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(
        QPen(hasFocus() ? scaleAlpha(AppColors::accent(), 0.7) : pal.border, hasFocus() ? 1.5 : 1));
    p.setBrush(isPressed() ? pal.border : isHovered() ? pal.muted : Qt::transparent);
    p.drawRoundedRect(r, radius, radius);
    const QFont font = appText(12.5, QFont::Medium);
    const double contentW = outlinedIcon + 7 + QFontMetricsF(font).horizontalAdvance(label_);
    const double x = r.center().x() - contentW / 2;
    paintIcon(p, QRectF(x, 0, outlinedIcon, height()), icon_, outlinedIcon, pal.textSecondary);
    p.setFont(font);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(x + outlinedIcon + 7, 0, r.right() - x, height()),
               Qt::AlignVCenter | Qt::AlignLeft, label_);
}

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
    return QSizeF(fm.horizontalAdvance(label_) + 28, fm.height() + 12).toSize();
}

void TintedPillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!hasAction())
        p.setOpacity(0.4);
    // Read once per paint, so ring, fill and label share one colour; the function must not be
    // empty.
    const QColor c = color_();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(scaleAlpha(c, 0.6), 1.5) : QPen(Qt::NoPen));
    p.setBrush(scaleAlpha(c, isPressed() ? 0.18 : isHovered() ? 0.14 : 0.09));
    // A radius of half the height makes the ends semicircles.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(appText(12, QFont::DemiBold));
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, label_);
}

} // namespace keyquill
