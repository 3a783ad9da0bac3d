#pragma once

#include "ui/card_action.h"

#include "models/record.h"
#include "ui/components.h"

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
    // Finished: the record of the run, whether the lesson is Chinese.
    static PracticeOverlay* finished(const PracticeRecord& record, const QString& lessonTitle,
                                     bool chinese, std::vector<Action> actions, QWidget* parent);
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
    QWidget* default_ = nullptr;
};

} // namespace keyquill
