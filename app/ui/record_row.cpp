/*
 * Turns a practice record into display strings and paints them as one list row. recordRowText does
 * the formatting, so painting needs no record, and recordRowHeight measures with the same fonts
 * that paintRecordRow draws with. The row is filled from both ends: tile at the left, figures at
 * the right, and the titles get the width left between them.
 */
#include "ui/record_row.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {
constexpr double tileSize = 30;
constexpr double tileGap = 12;
constexpr double accuracyWidth = 46;
constexpr double figureGap = 14;
constexpr double lineGap = 2;

QFont titleFont() {
    return appText(13, QFont::Medium);
}
QFont subtitleFont() {
    return appText(11);
}
QFont figureFont() {
    return appText(13, QFont::DemiBold);
}
} // namespace

RecordRowText recordRowText(const PracticeRecord& record) {
    RecordRowText row;
    row.title = record.lessonTitle;
    row.subtitle =
        practiceModeTitle(record.mode) + QStringLiteral(" · ") + formatRecordDate(record.date);
    row.mode = record.mode;
    row.game = record.mode == PracticeMode::game;
    // A game shows its score, 0 when none was stored; other modes show their speed.
    row.figure = row.game ? QString::number(record.score.value_or(0)) + QStringLiteral(" 分")
                          : formatSpeed(record.speed);
    row.accuracy = formatPercent(record.accuracy);
    // Compared before formatting, so 94.9 does not count as accurate whatever the text shows.
    row.accurate = record.accuracy >= 95;
    return row;
}

double recordRowHeight(double padding) {
    const double text =
        QFontMetricsF(titleFont()).height() + lineGap + QFontMetricsF(subtitleFont()).height();
    // The taller of tile and text decides, rounded up to whole pixels: text 34.2 high with padding
    // 8 gives 50.2, so 51.
    return std::ceil(std::max(tileSize, text) + 2 * padding);
}

// The painter is not saved here: its pen, brush and font stay changed afterwards, and render hints
// are the caller's.
void paintRecordRow(QPainter& p, const QRectF& row, const RecordRowText& text) {
    const AppPalette& pal = activePalette();
    const QColor tint = practiceModeTint(text.mode);
    const QRectF tile(row.left(), row.center().y() - tileSize / 2, tileSize, tileSize);
    p.setPen(Qt::NoPen);
    p.setBrush(scaleAlpha(tint, 0.12));
    p.drawRoundedRect(tile, 9, 9);
    paintIcon(p, tile, practiceModeIcon(text.mode), recordRowIconSize, tint);

    // The figures at the right, measured first so the text column knows its room.
    const QFont figure = figureFont();
    const QRectF accuracyRect(row.right() - accuracyWidth, row.top(), accuracyWidth, row.height());
    p.setFont(figure);
    p.setPen(text.accurate ? AppColors::green() : AppColors::orange());
    p.drawText(accuracyRect, Qt::AlignRight | Qt::AlignVCenter, text.accuracy);
    const double figureW = QFontMetricsF(figure).horizontalAdvance(text.figure);
    // Placed leftwards from the accuracy column, which has a fixed width so that figures line up
    // between rows. In a row ending at 600 that column starts at 554, and a figure 60 wide starts
    // at 480.
    const QRectF figureRect(accuracyRect.left() - figureGap - figureW, row.top(), figureW + 1,
                            row.height());
    p.setPen(text.game ? AppColors::pink() : pal.textPrimary);
    p.drawText(figureRect, Qt::AlignRight | Qt::AlignVCenter, text.figure);

    const double textX = tile.right() + tileGap;
    // In a row too narrow for everything the width stops at 0 instead of turning negative.
    const double textW = std::max(0.0, figureRect.left() - 16 - textX);
    const QFont title = titleFont(), subtitle = subtitleFont();
    const QFontMetricsF tfm(title), sfm(subtitle);
    // Centres the two lines and their gap as one block in the row's height.
    const double top = row.center().y() - (tfm.height() + lineGap + sfm.height()) / 2;
    p.setFont(title);
    p.setPen(pal.textPrimary);
    p.drawText(QRectF(textX, top, textW, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(text.title, Qt::ElideRight, textW));
    p.setFont(subtitle);
    p.setPen(pal.textFaint);
    p.drawText(QRectF(textX, top + tfm.height() + lineGap, textW, sfm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               sfm.elidedText(text.subtitle, Qt::ElideRight, textW));
}

} // namespace keyquill
