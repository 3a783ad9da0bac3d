#pragma once

#include "models/record.h"
#include "ui/record_row.h"

#include <QWidget>

namespace keyquill {

// One line of the recent records: the mode's icon, the lesson, mode and date, the speed (or a
// game's score) and the accuracy.
class RecentRow final : public QWidget {
public:
    explicit RecentRow(PracticeRecord record, QWidget* parent = nullptr);

    const PracticeRecord& record() const { return record_; }
    // "42 字/分", or for a game "1200 分".
    const QString& resultText() const { return text_.figure; }
    // "95%", green from 95 up, else orange (the unrounded value decides).
    const QString& accuracyText() const { return text_.accuracy; }
    QColor accuracyColor() const;
    const QString& detailText() const { return text_.subtitle; } // "键位练习 · 5月1日 09:05"

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PracticeRecord record_;
    RecordRowText text_;
};

} // namespace keyquill
