#pragma once
// Watches a widget's paint events: how many came and what they covered together.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace keyquill::test {

class PaintSpy final : public QObject {
public:
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    // Forgets what was painted so far.
    void reset() {
        painted = {};
        paints = 0;
    }

    QRegion painted; // the union of the paint events' regions, in the widget's coordinates
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

} // namespace keyquill::test
