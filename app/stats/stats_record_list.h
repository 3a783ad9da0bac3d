#pragma once

#include "ui/record_row.h"

#include "models/record.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

namespace keyquill {

// The texts and colours of one record row, worked out once when the list is set.
// The rows of practice records, newest first, each with the mode's icon, the lesson title,
// the mode and date, the speed (or a game's score) and the accuracy; thin rules between rows.
// Painted in one widget: a long list costs one paint of the visible rows.
class StatsRecordList final : public QWidget {
    Q_OBJECT
public:
    explicit StatsRecordList(QWidget* parent = nullptr);

    // Shows the first `limit` records of the list.
    void setRecords(const QList<PracticeRecord>& records, qsizetype limit);
    const std::vector<RecordRowText>& rows() const { return rows_; }
    double rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RecordRowText> rows_;
};

} // namespace keyquill
