/*
 * Paints one lesson as a card, with no child widgets. The constructor keeps the lesson, derives
 * the preview string once and hands the tap action to the hoverable base. sizeHint() adds up the
 * same font heights and gaps that paintEvent() steps through from top to bottom, so a spacing
 * changed in one must be changed in the other; the font helpers are shared to keep the two in
 * step. After construction the best speed is the one piece of content that changes, and it needs a
 * repaint but no new layout.
 */
#include "practice/lesson_card.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace keyquill {

namespace {
// The inset of the content from the card's body on all four sides, so it counts twice in the
// height.
constexpr double padding = 18;
constexpr qsizetype previewLimit = 46;

QFont titleFont() {
    return appText(14, QFont::DemiBold);
}
QFont subtitleFont() {
    return appText(11.5);
}
QFont previewFont() {
    return appText(12, QFont::Normal, 0, true);
}
QFont footerFont() {
    return appText(11);
}
QFont badgeFont() {
    return appText(10, QFont::DemiBold);
}

// Values other than 1 and 2 fall to the last colour, the same split as in difficultyLabel(), so
// colour and label agree.
QColor difficultyColor(int difficulty) {
    switch (difficulty) {
    case 1:
        return AppColors::green();
    case 2:
        return AppColors::orange();
    default:
        return AppColors::pink();
    }
}

// One line of the preview font plus 18, which leaves 9 above and below the vertically centred
// text. Both the size hint and the painting take the height from here.
double previewBoxHeight() {
    return QFontMetricsF(previewFont()).height() + 18;
}
} // namespace

// preview_ is built from the member lesson_, not from the parameter, which has been moved from by
// then. This relies on lesson_ being declared before preview_ in the class, as members are
// initialised in that order.
LessonCard::LessonCard(LessonData lesson, std::optional<double> bestSpeed,
                       std::function<void()> action, QWidget* parent)
    : Hoverable(parent)
    , lesson_(std::move(lesson))
    , bestSpeed_(bestSpeed)
    , preview_(previewText(lesson_.text())) {
    setAction(std::move(action));
    // The grid may stretch the width, but the height stays at the hint, which is exactly what the
    // painted rows need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(lesson_.title());
}

void LessonCard::setBestSpeed(std::optional<double> speed) {
    // Two empty optionals compare equal and an empty one differs from any number, so clearing a
    // speed repaints too, while a repeated value costs nothing.
    if (speed == bestSpeed_)
        return;
    bestSpeed_ = speed;
    update();
}

QString LessonCard::previewText(const QString& text) {
    QString line = text;
    // One character replaces one, so the length tested below is that of the original text:
    // "ab\ncd" becomes "ab cd", still 5.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A text of 46 units stays whole and one of 47 loses its last. No ellipsis is added here;
    // paintEvent() elides by width.
    if (line.size() > previewLimit)
        line.truncate(previewLimit);
    return line;
}

QString LessonCard::difficultyLabel(int difficulty) {
    switch (difficulty) {
    case 1:
        return QStringLiteral("入门");
    case 2:
        return QStringLiteral("进阶");
    default:
        return QStringLiteral("挑战");
    }
}

QSize LessonCard::sizeHint() const {
    const QMargins s = cardShadowMargins();
    // Gaps and paddings come to 18 + 4 + 12 + 12 + 18 = 64, the preview box adds another 18, and
    // four line heights come on top. The sum is fractional, so it is rounded up to keep the footer
    // from being cut.
    const double h = padding + QFontMetricsF(titleFont()).height() + 4 +
                     QFontMetricsF(subtitleFont()).height() + 12 + previewBoxHeight() + 12 +
                     QFontMetricsF(footerFont()).height() + padding;
    // The shadow margins go around the body here, and paintEvent() takes the same margins off
    // again.
    return {320 + s.left() + s.right(), int(std::ceil(h)) + s.top() + s.bottom()};
}

QSize LessonCard::minimumSizeHint() const {
    // Only the width may shrink; the 200 includes the shadow margins, and the texts are elided to
    // fit.
    return {200, sizeHint().height()};
}

void LessonCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const double hover = hoverProgress();
    const QColor accent = AppColors::accent();
    const QRectF body = QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins()));
    paintHoverCard(p, body, ThemeTokens::activeMetrics().cardRadius, hover, accent, 0.4);
    const QRectF inner = body.adjusted(padding, padding, -padding, -padding);

    // Title and difficulty badge.
    const QFont tf = titleFont();
    const QFontMetricsF tfm(tf);
    const QFont bf = badgeFont();
    const QFontMetricsF bfm(bf);
    const QString badge = difficultyLabel(lesson_.difficulty());
    const QSizeF badgeSize(bfm.horizontalAdvance(badge) + 16, bfm.height() + 4);
    // The badge is centred on the title line: with a title 20 high and a badge 16 high it starts 2
    // below the top.
    const QRectF badgeRect(inner.right() - badgeSize.width(),
                           inner.top() + (tfm.height() - badgeSize.height()) / 2, badgeSize.width(),
                           badgeSize.height());
    const QColor badgeColor = difficultyColor(lesson_.difficulty());
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(badgeColor, 0.12));
    p.drawRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
    p.setFont(bf);
    p.setPen(badgeColor);
    p.drawText(badgeRect, Qt::AlignCenter, badge);

    double y = inner.top();
    // The title gets what the badge leaves, less a gap of 10. The clamp keeps the width from going
    // negative on a very narrow card.
    const double titleW = std::max(0.0, badgeRect.left() - 10 - inner.left());
    p.setFont(tf);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(inner.left(), y, titleW, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(lesson_.title(), Qt::ElideRight, titleW));
    y += tfm.height() + 4;

    const QFont sf = subtitleFont();
    const QFontMetricsF sfm(sf);
    p.setFont(sf);
    p.setPen(pal.textSecondary);
    p.drawText(QRectF(inner.left(), y, inner.width(), sfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               sfm.elidedText(lesson_.subtitle(), Qt::ElideRight, inner.width()));
    y += sfm.height() + 12;

    // The preview box.
    const QRectF box(inner.left(), y, inner.width(), previewBoxHeight());
    p.setPen(QPen(scaleAlpha(pal.border, 0.8), 1));
    p.setBrush(pal.muted);
    // The half-pixel inset puts the 1-pixel outline wholly inside the box instead of straddling
    // its edge.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QFont pf = previewFont();
    const QFontMetricsF pfm(pf);
    const QRectF previewRect = box.adjusted(12, 0, -12, 0);
    p.setFont(pf);
    p.setPen(pal.textSecondary);
    p.drawText(previewRect, Qt::AlignLeft | Qt::AlignVCenter,
               pfm.elidedText(preview_, Qt::ElideRight, previewRect.width()));
    y += box.height() + 12;

    // Footer: length, best speed, and "开始" at the right.
    const QFont ff = footerFont();
    const QFontMetricsF ffm(ff);
    const double rowH = ffm.height();
    const double icon = 12.65;

    // "开始" and its arrow at the right come first: the figures on the left give way to them.
    const QColor startColor = mix(pal.textFaint, accent, hover);
    const QFont startFont = appText(11, QFont::DemiBold);
    const QString start = QStringLiteral("开始");
    const double startW = QFontMetricsF(startFont).horizontalAdvance(start);
    const QRectF arrowRect(inner.right() - icon, y, icon, rowH);
    paintIcon(p, arrowRect, QStringLiteral("arrow-right"), icon, startColor);
    p.setFont(startFont);
    p.setPen(startColor);
    const double startLeft = arrowRect.left() - 4 - startW;
    // The extra pixel of width keeps rounding from clipping the last glyph.
    p.drawText(QRectF(startLeft, y, startW + 1, rowH), Qt::AlignLeft | Qt::AlignVCenter, start);
    // The right edge for everything drawn on the left of the footer.
    const double limit = startLeft - 12;

    p.setFont(ff);
    double x = inner.left();
    paintIcon(p, QRectF(x, y, icon, rowH), QStringLiteral("type"), icon, pal.textFaint);
    x += icon + 5;
    const QString count = QString::number(lesson_.characterCount()) + QStringLiteral(" 字符");
    p.setPen(pal.textSecondary);
    p.drawText(QRectF(x, y, std::max(0.0, limit - x), rowH), Qt::AlignLeft | Qt::AlignVCenter,
               ffm.elidedText(count, Qt::ElideRight, std::max(0.0, limit - x)));
    // This adds the full width of the count even when it was drawn elided. In that case x ends up
    // beyond the limit, so the test below also drops the best speed.
    x += ffm.horizontalAdvance(count) + 8;
    const QString dot = QStringLiteral("·");
    // The dot, its gap, the icon and its gap must fit first: the dot's width plus 8 + 12.65 + 4 =
    // 24.65. Passing this test also guarantees that limit - x is positive where the speed is
    // drawn, so no clamp is needed there.
    if (bestSpeed_ && x + ffm.horizontalAdvance(dot) + 8 + icon + 4 < limit) {
        p.setPen(pal.textFaint);
        p.drawText(QRectF(x, y, 10, rowH), Qt::AlignLeft | Qt::AlignVCenter, dot);
        x += ffm.horizontalAdvance(dot) + 8;
        paintIcon(p, QRectF(x, y, icon, rowH), QStringLiteral("zap"), icon, AppColors::teal());
        x += icon + 4;
        const QString best = QStringLiteral("最佳 ") + formatSpeed(*bestSpeed_);
        p.setPen(pal.textSecondary);
        p.drawText(QRectF(x, y, limit - x, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                   ffm.elidedText(best, Qt::ElideRight, limit - x));
    }
}

} // namespace keyquill
