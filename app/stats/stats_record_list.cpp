/*
 * Paints a list of practice records as rows of equal height inside one widget. setRecords turns
 * the records into row texts up front, and the size hints and paintEvent work from those cached
 * rows alone. A new list therefore has to update both the geometry, since the height follows the
 * row count, and the picture.
 */
#include "stats/stats_record_list.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {
constexpr double padX = 16;
constexpr double padY = 12;
} // namespace

StatsRecordList::StatsRecordList(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatsRecordList::setRecords(const QList<PracticeRecord>& records, qsizetype limit) {
    // A negative limit counts as 0, and the list's own length caps n, so records[i] stays in
    // range.
    const qsizetype n = std::min(records.size(), std::max<qsizetype>(limit, 0));
    rows_.clear();
    rows_.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        rows_.push_back(recordRowText(records[i]));
    updateGeometry();
    update();
}

double StatsRecordList::rowHeight() const {
    return recordRowHeight(padY);
}

QSize StatsRecordList::sizeHint() const {
    const auto n = qsizetype(rows_.size());
    // Each gap between rows holds a rule 1 high: three rows need 3 * rowHeight() + 2. An empty
    // list is treated apart, or its height would come out as -1.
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

    // Only the rows the paint event asks for.
    const QRect dirty = event->rect();
    // With a step of 41, a dirty area from 100 to 199 gives rows 2 to 4. The clamp covers areas
    // that reach beyond the last row.
    const auto first = std::clamp<qsizetype>(qsizetype(std::floor(dirty.top() / step)), 0,
                                             qsizetype(rows_.size()) - 1);
    const auto last = std::clamp<qsizetype>(qsizetype(std::floor(dirty.bottom() / step)), 0,
                                            qsizetype(rows_.size()) - 1);
    for (qsizetype i = first; i <= last; ++i) {
        const RecordRowText& row = rows_[size_t(i)];
        const double top = double(i) * step;
        if (i > 0)
            p.fillRect(QRectF(padX, top - 1, width() - 2 * padX, 1), pal.border);

        paintRecordRow(p, QRectF(padX, top, width() - 2 * padX, rowH), row);
    }
}

} // namespace keyquill
