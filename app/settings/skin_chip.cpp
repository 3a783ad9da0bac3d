/*
 * Paints a selectable chip and animates it between plain and selected. setSelected changes
 * selected_ at once and starts a fade, whose callback writes shown_ and asks for a repaint.
 * paintEvent reads both: selected_ switches the text's weight and colour immediately, while shown_
 * blends the fill, the border and the check mark. sizeHint adds up the same offsets that
 * paintEvent draws with, so a change to one must be made in the other.
 */
#include "settings/skin_chip.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/animation.h"

#include <QFontMetricsF>
#include <QPainter>

namespace keyquill {

namespace {
constexpr double dot = 14;
constexpr double dotStep = 8;
constexpr double chipPadX = 12;
constexpr double checkSize = 13.8;
// The circles overlap, since each starts 8 after the last but is 14 wide: 14 + 2 * 8 = 30. The 2
// depends on paintEvent drawing three circles.
double dotsWidth() {
    return dot + 2 * dotStep;
}
} // namespace

SkinChip::SkinChip(QString skinId, QWidget* parent)
    : ClickableWidget(parent)
    , skinId_(std::move(skinId)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(ThemeTokens::skin(skinId_).name);
    fade_ = newAnimation(this, animationMs, [this](double v) {
        shown_ = v;
        update();
    });
}

void SkinChip::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    // The fade is given the current shown_ as its start, so a reversal halfway goes back from
    // there rather than jumping to an end.
    animateTo(fade_, this, shown_, selected ? 1.0 : 0.0, [this](double v) {
        shown_ = v;
        update();
    });
    updateGeometry();
}

QSize SkinChip::sizeHint() const {
    // Sized for the bolder, checked state, so choosing a skin does not move the chips.
    const QFontMetricsF fm(appText(12, QFont::DemiBold));
    // Left to right: padding, circles, gap of 9, name, gap of 7, check mark, padding. The name
    // therefore starts at 12 + 30 + 9 = 51, as in paintEvent.
    const double w = chipPadX + dotsWidth() + 9 +
                     fm.horizontalAdvance(ThemeTokens::skin(skinId_).name) + 7 + checkSize +
                     chipPadX;
    return QSizeF(w, std::max(fm.height(), dot) + 16).toSize();
}

void SkinChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const ThemeSkin& skin = ThemeTokens::skin(skinId_);
    const QColor own = skin.primitives.accent;
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    // Half a unit inwards keeps the one-unit outline inside the widget, where it is not clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = scaleAlpha(pal.muted, shown_);
    if (isHovered() && !selected_)
        fill = scaleAlpha(pal.muted, 0.6);
    p.setPen(QPen(mix(pal.border, scaleAlpha(own, 0.55), shown_), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(scaleAlpha(AppColors::accent(), 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    }

    // The skin's own light colours, whatever skin is active.
    const QColor dots[] = {skin.light.canvas, skin.light.muted, own};
    double x = chipPadX;
    const double cy = height() / 2.0;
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
    if (shown_ > 0) {
        // The opacity applies to everything painted afterwards, so the check mark has to come
        // last.
        p.setOpacity(shown_);
        paintIcon(p, QRectF(x + nameW + 7, 0, checkSize, height()), QStringLiteral("check"),
                  checkSize, own);
    }
}

} // namespace keyquill
