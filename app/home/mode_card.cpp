/*
 * Paints one clickable practice-mode card by hand, with no child widgets: an icon tile, an arrow,
 * a title, a two-line description and a bottom row. The setters store a value and ask for a
 * repaint; the paint handler then reads the stored fields and the current palette afresh, so no
 * finished text or colour is cached. Badge and best speed together choose what the bottom row
 * shows on the left, and the meta text gets the width that remains. The size hint adds up the same
 * heights and gaps that painting steps through, so a change to one needs the same change in the
 * other.
 */
#include "home/mode_card.h"

#include "models/practice_display.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace keyquill {

namespace {
constexpr double padding = 20;
constexpr double tileSize = 42;
constexpr double tileIconSize = 20;
constexpr double arrowIconSize = 15;
constexpr double arrowSize = 30;

QFont titleFont() {
    return appText(15, QFont::Bold);
}
QFont descriptionFont() {
    return appText(12);
}
QFont metaFont() {
    return appText(11);
}

// Measured from a sample pill. The bottom row keeps this height even when it shows plain text or
// the pending placeholder, so the card stays equally tall in every state.
double pillHeight() {
    return paintedPillSize(QStringLiteral("0"), true).height();
}
} // namespace

ModeCard::ModeCard(PracticeMode mode, double bestSpeed, QString meta, QString badge,
                   std::function<void()> action, QWidget* parent)
    : Hoverable(parent)
    , mode_(mode)
    , bestSpeed_(bestSpeed)
    , meta_(std::move(meta))
    , badge_(std::move(badge)) {
    setAction(std::move(action));
    // The height is pinned to the size hint while the width follows the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The title is only painted, so assistive tools learn it from this name.
    setAccessibleName(practiceModeTitle(mode));
}

// A repaint is enough here, without a new layout, because the size hint doesn't depend on the
// speed, the meta text or the badge.
void ModeCard::setBestSpeed(double speed) {
    if (speed == bestSpeed_)
        return;
    bestSpeed_ = speed;
    update();
}

void ModeCard::setMeta(const QString& meta) {
    if (meta == meta_)
        return;
    meta_ = meta;
    update();
}

void ModeCard::setBadge(const QString& badge) {
    if (badge == badge_)
        return;
    badge_ = badge;
    update();
}

// A badge wins over any speed. Without one, the sign decides: 42 gives the best-speed text, 0
// means never practised, and -1 gives an empty string because the records aren't in yet.
QString ModeCard::statusText() const {
    if (!badge_.isEmpty())
        return badge_;
    if (bestSpeed_ > 0)
        return QStringLiteral("最佳 ") + formatSpeed(bestSpeed_);
    if (bestSpeed_ < 0)
        return {};
    return QStringLiteral("尚未练习");
}

// Has to cover what painting can draw: the mode's icon appears at two sizes, in the tile and in a
// badge pill, while the lightning icon belongs to the best-speed pill.
QList<IconDrawing> ModeCard::iconDrawings(PracticeMode mode) {
    return {{practiceModeIcon(mode), tileIconSize},
            {QStringLiteral("arrow-up-right"), arrowIconSize},
            {practiceModeIcon(mode), pillIconSize},
            {QStringLiteral("zap"), pillIconSize}};
}

QSize ModeCard::sizeHint() const {
    const QMargins s = cardShadowMargins();
    // Mirrors the vertical steps of paintEvent: tile, 14, title, 4, two description lines, 16,
    // bottom row, with padding at both ends.
    const double h = padding + tileSize + 14 + QFontMetricsF(titleFont()).height() + 4 +
                     2 * QFontMetricsF(descriptionFont()).lineSpacing() + 16 + pillHeight() +
                     padding;
    // Rounded up, so a fractional font height such as 190.3 becomes 191 and the last row isn't
    // squeezed. The shadow margins come on top because the shadow is drawn inside the widget.
    return {320 + s.left() + s.right(), int(std::ceil(h)) + s.top() + s.bottom()};
}

QSize ModeCard::minimumSizeHint() const {
    return {200, sizeHint().height()};
}

void ModeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor tint = practiceModeTint(mode_);
    const double hover = hoverProgress();
    // The card body is the widget minus its shadow margins; everything below is placed relative to
    // it.
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins()));
    paintHoverCard(p, body, ThemeTokens::activeMetrics().cardRadius, hover, tint, 0.45);

    const QRectF inner = body.adjusted(padding, padding, -padding, -padding);
    paintModeTile(p, QRectF(inner.topLeft(), QSizeF(tileSize, tileSize)), mode_, 12, tileIconSize);

    // The round arrow button: quiet, filled with the mode's tint while the pointer is over the
    // card.
    const QRectF arrow(inner.right() - arrowSize, inner.top() + (tileSize - arrowSize) / 2,
                       arrowSize, arrowSize);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(pal.muted, tint, hover));
    p.drawEllipse(arrow);
    paintIcon(p, arrow, QStringLiteral("arrow-up-right"), arrowIconSize,
              mix(pal.textSecondary, Qt::white, hover));

    double y = inner.top() + tileSize + 14;
    const QFont tf = titleFont();
    const QFontMetricsF tfm(tf);
    p.setFont(tf);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(inner.left(), y, inner.width(), tfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(practiceModeTitle(mode_), Qt::ElideRight, inner.width()));
    y += tfm.height() + 4;

    p.setFont(descriptionFont());
    p.setPen(pal.textSecondary);
    // Two lines are reserved even for a short description, which keeps the bottom row at the same
    // height on every card.
    const double descH = 2 * QFontMetricsF(descriptionFont()).lineSpacing();
    paintWrappedText(p, QRectF(inner.left(), y, inner.width(), descH),
                     practiceModeDescription(mode_), 2);
    y += descH + 16;

    // Bottom row: the badge, the best speed or "尚未练习"; the meta text at the right.
    const double rowH = pillHeight();
    double left = inner.left();
    // These branches follow the order of statusText, so the label is never empty where it is
    // drawn. Each branch moves `left` past what it painted.
    if (!badge_.isEmpty() || bestSpeed_ > 0) {
        const QString icon = badge_.isEmpty() ? QStringLiteral("zap") : practiceModeIcon(mode_);
        const QString label = statusText();
        paintPill(p, QPointF(left, y), label, icon, tint);
        left += paintedPillSize(label, true).width();
    } else if (bestSpeed_ < 0) {
        // The placeholder's width of 56 must match the advance on the next line, or the meta text
        // would start at the wrong place.
        paintPendingFigure(p, QRectF(left, y, inner.width(), rowH), metaFont(), 56);
        left += 56;
    } else {
        const QFont f = metaFont();
        p.setFont(f);
        p.setPen(pal.textFaint);
        const QString label = statusText();
        p.drawText(QRectF(left, y, inner.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter, label);
        left += QFontMetricsF(f).horizontalAdvance(label);
    }
    const QFont mf = metaFont();
    const QFontMetricsF mfm(mf);
    // Starts 12 after the left item. On a narrow card the rest can turn negative, for example 180
    // - 175 - 12 = -7, and is then held at 0.
    const QRectF metaRect(left + 12, y, std::max(0.0, inner.right() - left - 12), rowH);
    p.setFont(mf);
    p.setPen(pal.textSecondary);
    p.drawText(metaRect, Qt::AlignRight | Qt::AlignVCenter,
               mfm.elidedText(meta_, Qt::ElideRight, metaRect.width()));
}

} // namespace keyquill
