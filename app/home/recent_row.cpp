/*
 * Shows one practice record as a painted row whose texts are worked out once in the constructor
 * and reused by each paint.
 */
#include "home/recent_row.h"

#include "theme/mode_colors.h"

#include <QPainter>

namespace keyquill {

namespace {
constexpr double verticalPadding = 11;
} // namespace

// text_ is built from the member, since the parameter has been moved from by then.
RecentRow::RecentRow(PracticeRecord record, QWidget* parent)
    : QWidget(parent)
    , record_(std::move(record))
    , text_(recordRowText(record_)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QColor RecentRow::accuracyColor() const {
    return keyquill::accuracyColor(record_.accuracy);
}

QSize RecentRow::sizeHint() const {
    return {360, int(recordRowHeight(verticalPadding))};
}

void RecentRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRecordRow(p, rect(), text_);
}

} // namespace keyquill
