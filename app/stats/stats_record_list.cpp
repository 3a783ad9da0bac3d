#include "stats/stats_record_list.h"

#include "models/practice_display.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/mode_colors.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

constexpr double padX = 16;
constexpr double padY = 12;
constexpr double tileSize = 30;
constexpr double tileGap = 12;
constexpr double accuracyWidth = 46;
constexpr double figureGap = 14;

QFont titleFont() {
    return appText(13, QFont::Medium);
}
QFont subtitleFont() {
    return appText(11);
}
QFont figureFont() {
    return appText(13, QFont::DemiBold);
}
QFont accuracyFont() {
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
    row.figure = row.game ? QString::number(record.score.value_or(0)) + QStringLiteral(" 分")
                          : formatSpeed(record.speed);
    row.accuracy = formatPercent(record.accuracy);
    row.accurate = record.accuracy >= 95;
    return row;
}

StatsRecordList::StatsRecordList(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The interface text scale changes the row height.
}

void StatsRecordList::setRecords(const QList<PracticeRecord>& records, qsizetype limit) {
    const qsizetype n = std::min(records.size(), std::max<qsizetype>(limit, 0));
    rows_.clear();
    rows_.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        rows_.push_back(recordRowText(records[i]));
    updateGeometry();
    update();
}

double StatsRecordList::rowHeight() const {
    const double text =
        QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(subtitleFont()).height();
    return std::ceil(std::max(tileSize, text) + 2 * padY);
}

QSize StatsRecordList::sizeHint() const {
    const auto n = qsizetype(rows_.size());
    const double h = n == 0 ? 0 : n * rowHeight() + double(n - 1);
    return {320, int(std::ceil(h))};
}

QSize StatsRecordList::minimumSizeHint() const {
    return {200, sizeHint().height()};
}

void StatsRecordList::paintEvent(QPaintEvent* event) {
    if (rows_.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const double rowH = rowHeight();
    const double step = rowH + 1;
    const QFont title = titleFont(), subtitle = subtitleFont(), figure = figureFont(),
                accuracy = accuracyFont();
    const QFontMetricsF tfm(title), sfm(subtitle), ffm(figure);

    // Only the rows the paint event asks for.
    const QRect dirty = event->rect();
    const auto first = std::clamp<qsizetype>(qsizetype(std::floor(dirty.top() / step)), 0,
                                             qsizetype(rows_.size()) - 1);
    const auto last = std::clamp<qsizetype>(qsizetype(std::floor(dirty.bottom() / step)), 0,
                                            qsizetype(rows_.size()) - 1);
    for (qsizetype i = first; i <= last; ++i) {
        const RecordRowText& row = rows_[size_t(i)];
        const double top = double(i) * step;
        if (i > 0)
            p.fillRect(QRectF(padX, top - 1, width() - 2 * padX, 1), pal.border);

        const QColor tint = practiceModeTint(row.mode);
        const QRectF tile(padX, top + (rowH - tileSize) / 2, tileSize, tileSize);
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(tint, 0.12));
        p.drawRoundedRect(tile, 9, 9);
        paintIcon(p, tile, practiceModeIcon(row.mode), 15, tint);

        const double right = width() - padX;
        const QRectF accuracyRect(right - accuracyWidth, top, accuracyWidth, rowH);
        p.setFont(accuracy);
        p.setPen(row.accurate ? AppColors::green() : AppColors::orange());
        p.drawText(accuracyRect, Qt::AlignRight | Qt::AlignVCenter, row.accuracy);

        const double figureW = ffm.horizontalAdvance(row.figure);
        const QRectF figureRect(accuracyRect.left() - figureGap - figureW, top, figureW + 1, rowH);
        p.setFont(figure);
        p.setPen(row.game ? AppColors::pink() : pal.textPrimary);
        p.drawText(figureRect, Qt::AlignRight | Qt::AlignVCenter, row.figure);

        const double textX = tile.right() + tileGap;
        const double textW = std::max(0.0, figureRect.left() - 16 - textX);
        const double textTop = top + (rowH - tfm.height() - 2 - sfm.height()) / 2;
        p.setFont(title);
        p.setPen(pal.textPrimary);
        p.drawText(QRectF(textX, textTop, textW, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tfm.elidedText(row.title, Qt::ElideRight, textW));
        p.setFont(subtitle);
        p.setPen(pal.textFaint);
        p.drawText(QRectF(textX, textTop + tfm.height() + 2, textW, sfm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   sfm.elidedText(row.subtitle, Qt::ElideRight, textW));
    }
}

// --- StatsRecordHeading ---

namespace {
QFont headingFont() {
    return appText(15, QFont::Bold);
}
QFont countFont() {
    return appText(11);
}
} // namespace

StatsRecordHeading::StatsRecordHeading(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatsRecordHeading::setCount(qsizetype count) {
    count_ = QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 条");
    update();
}

QSize StatsRecordHeading::sizeHint() const {
    const double h =
        std::max(QFontMetricsF(headingFont()).height(), QFontMetricsF(countFont()).height());
    return {200, int(std::ceil(h))};
}

void StatsRecordHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const AppPalette& pal = activePalette();
    const QRectF r = contentsRect();
    p.setFont(countFont());
    p.setPen(pal.textFaint);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, count_);
    p.setFont(headingFont());
    p.setPen(pal.textPrimary);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("全部记录"));
}

} // namespace keyquill
