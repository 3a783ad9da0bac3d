/*
 * Draws three choices side by side in a rounded track, with a raised box under the current one,
 * and turns clicks and arrow keys into requests. Input does not change current_: it calls the
 * choose handler, and the owner answers with setCurrent, which moves the box. The position
 * raisedAt_ is counted in choices, so 0.5 lies midway between the first two, and painting
 * multiplies it by the segment width. Layout, painting and hit testing share segmentWidth, which
 * keeps them aligned.
 */
#include "settings/appearance_selector.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/animation.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace keyquill {

namespace {
struct AppearanceChoice {
    AppearanceMode mode;
    const char16_t* label;
    const char* icon;
};
// The order here is the order on screen and the meaning of an index: choiceIndex, the arrow keys
// and raisedAt_ rely on it.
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
    // A mode missing from the table counts as the first choice, so the result can index the table.
    return 0;
}
} // namespace

AppearanceSelector::AppearanceSelector(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("外观"));
    slide_ = newAnimation(this, animationMs, [this](double v) {
        raisedAt_ = v;
        update();
    });
}

double AppearanceSelector::segmentWidth() const {
    // Measured in the bold weight of a chosen label, so choosing does not change the width. With a
    // widest label of 48: 48 + 13.8 + 6 (gap) + 28 (14 each side) = 95.8, rounded up to 96.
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
    return {selectorInset + choiceIndex(mode) * w, selectorInset, w, height() - 2 * selectorInset};
}

void AppearanceSelector::setCurrent(AppearanceMode mode) {
    // A repeated mode is ignored once the box rests on it; while the box is sliding or stands
    // elsewhere, the call goes on.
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
            if (c.mode != current_ && choose_)
                choose_(c.mode);
            return;
        }
    }
}

void AppearanceSelector::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const int next = choiceIndex(current_) + step;
    // The ends do not wrap: Right on the last choice gives 3, and the key goes to QWidget, as
    // other keys do.
    if (step == 0 || next < 0 || next > 2)
        return QWidget::keyPressEvent(event);
    if (choose_)
        choose_(appearanceChoices[next].mode);
}

void AppearanceSelector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(pal.border, 1));
    p.setBrush(pal.muted);
    p.drawRoundedRect(outer, radius, radius);

    const double w = segmentWidth();
    // The inner corner is the outer one less the inset: radius 8 gives 5, and a small radius stops
    // at 2.
    const double inner = std::max(2.0, radius - selectorInset);
    const QRectF raised(selectorInset + raisedAt_ * w, selectorInset, w,
                        height() - 2 * selectorInset);
    // A faint shadow: black at 6 %, 2 down, softened by a few widening strokes.
    p.setPen(Qt::NoPen);
    // The widest goes first: i = 3 grows the box by 2 with alpha 5, i = 2 by 1 with alpha 7, i = 1
    // by 0 with alpha 15. Where they overlap, the shadow is darkest.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, int(255 * 0.06 / i)));
        p.drawRoundedRect(raised.translated(0, 2).adjusted(-i + 1, -i + 1, i - 1, i - 1), inner,
                          inner);
    }
    p.setPen(QPen(pal.border, 1));
    p.setBrush(pal.card);
    p.drawRoundedRect(raised.adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
    if (hasFocus()) {
        p.setPen(QPen(scaleAlpha(AppColors::accent(), 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), radius, radius);
    }

    for (const auto& c : appearanceChoices) {
        // Ink and weight follow current_ at once, while the box may still be sliding.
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

} // namespace keyquill
