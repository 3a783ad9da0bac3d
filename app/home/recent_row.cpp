#include "home/recent_row.h"

#include "models/practice_display.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace keyquill {

namespace {
constexpr double tileSize = 30;
constexpr double accuracyColumn = 46;
constexpr double verticalPadding = 11;

QFont titleFont() {
    return appText(13, QFont::Medium);
}
QFont detailFont() {
    return appText(11);
}
QFont figureFont() {
    return appText(13, QFont::DemiBold);
}
} // namespace

RecentRow::RecentRow(PracticeRecord record, QWidget* parent)
    : QWidget(parent)
    , record_(std::move(record)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString RecentRow::resultText() const {
    if (record_.mode == PracticeMode::game)
        return QString::number(record_.score.value_or(0)) + QStringLiteral(" 分");
    return formatSpeed(record_.speed);
}

QString RecentRow::accuracyText() const {
    return QString::number(static_cast<long long>(std::llround(record_.accuracy))) +
           QLatin1Char('%');
}

QColor RecentRow::accuracyColor() const {
    return record_.accuracy >= 95 ? AppColors::green() : AppColors::orange();
}

QString RecentRow::detailText() const {
    return practiceModeTitle(record_.mode) + QStringLiteral(" · ") + formatRecordDate(record_.date);
}

QSize RecentRow::sizeHint() const {
    const double text =
        QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(detailFont()).height();
    return {360, int(std::ceil(std::max(text, tileSize) + 2 * verticalPadding))};
}

void RecentRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QRectF r = rect();
    const QColor tint = practiceModeTint(record_.mode);

    const QRectF tile(r.left(), r.center().y() - tileSize / 2, tileSize, tileSize);
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(tint, 0.12));
    p.drawRoundedRect(tile, 9, 9);
    paintIcon(p, tile, practiceModeIcon(record_.mode), 15, tint);

    // The figures at the right, measured first so the text column knows its room.
    const QFont ff = figureFont();
    const QFontMetricsF ffm(ff);
    const QRectF accuracyRect(r.right() - accuracyColumn, r.top(), accuracyColumn, r.height());
    const QString result = resultText();
    const double resultW = ffm.horizontalAdvance(result);
    const QRectF resultRect(accuracyRect.left() - 14 - resultW, r.top(), resultW + 1, r.height());
    p.setFont(ff);
    p.setPen(record_.mode == PracticeMode::game ? AppColors::pink() : pal.textPrimary);
    p.drawText(resultRect, Qt::AlignRight | Qt::AlignVCenter, result);
    p.setPen(accuracyColor());
    p.drawText(accuracyRect, Qt::AlignRight | Qt::AlignVCenter, accuracyText());

    const double textLeft = tile.right() + 12;
    const double textW = std::max(0.0, resultRect.left() - 16 - textLeft);
    const QFont tf = titleFont(), df = detailFont();
    const QFontMetricsF tfm(tf), dfm(df);
    const double top = r.center().y() - (tfm.height() + 2 + dfm.height()) / 2;
    p.setFont(tf);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(textLeft, top, textW, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(record_.lessonTitle, Qt::ElideRight, textW));
    p.setFont(df);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(textLeft, top + tfm.height() + 2, textW, dfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               dfm.elidedText(detailText(), Qt::ElideRight, textW));
}

} // namespace keyquill
