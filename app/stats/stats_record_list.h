#pragma once

#include "models/record.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

namespace keyquill {

// The texts and colours of one record row, worked out once when the list is set.
struct RecordRowText {
    QString title;    // the lesson title
    QString subtitle; // "<mode title> · <date>"
    QString figure;   // "123 字/分", or for a game "450 分"
    QString accuracy; // "97%"
    PracticeMode mode = PracticeMode::keyboard;
    bool game = false;
    bool accurate = false; // 95 % or more, unrounded
};

RecordRowText recordRowText(const PracticeRecord& record);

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

// "全部记录" and, at the right, how many records there are.
class StatsRecordHeading final : public QWidget {
    Q_OBJECT
public:
    explicit StatsRecordHeading(QWidget* parent = nullptr);
    void setCount(qsizetype count);
    const QString& countText() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString count_;
};

} // namespace keyquill
