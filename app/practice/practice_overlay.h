#pragma once

#include "ui/card_action.h"

#include "models/record.h"
#include "ui/components.h"

#include "base/result.h"

#include <QFuture>
#include <QWidget>

#include <functional>

namespace keyquill {

// The paused or finished layer over the whole screen: dimmed, with a card in the middle.
class PracticeOverlay final : public QWidget {
    Q_OBJECT
public:
    using Action = CardAction;
    // Paused: progress 0..1.
    static PracticeOverlay* paused(double progress, std::vector<Action> actions, QWidget* parent);
    // Finished: the record of the run, whether the lesson is Chinese, and the save of the
    // record: the card says "正在保存…" until it is done, then that the record was saved, or
    // that it could not be and why.
    static PracticeOverlay* finished(const PracticeRecord& record, const QString& lessonTitle,
                                     bool chinese, QFuture<Result<void>> saved,
                                     std::vector<Action> actions, QWidget* parent);
    // The line under the title of the finished card.
    QString saveLine() const;
    // A lesson with nothing to type: says so; there is no run and no record.
    static PracticeOverlay* nothingToType(const QString& lessonTitle, std::vector<Action> actions,
                                          QWidget* parent);

    // The card's primary button: it takes the keyboard focus when the card shows, so Enter or
    // Space runs it; Tab moves to the others.
    QWidget* defaultButton() const { return default_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PracticeOverlay(double dim, int cardWidth, QWidget* parent);
    void addActions(std::vector<Action> actions);

    double dim_;
    QWidget* card_;
    class TextLine* saveLine_ = nullptr;
    QWidget* default_ = nullptr;
};

} // namespace keyquill
