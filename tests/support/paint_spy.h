#pragma once
// Watches a widget's paint events, and with `descendants` those of the widgets inside it too:
// how many came and what they covered together.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace keyquill::test {

class PaintSpy final : public QObject {
public:
    explicit PaintSpy(QWidget* widget, bool descendants = false)
        : widget_(widget) {
        widget->installEventFilter(this);
        if (descendants)
            for (QWidget* child : widget->findChildren<QWidget*>())
                child->installEventFilter(this);
    }
    // Forgets what was painted so far.
    void reset() {
        painted = {};
        paints = 0;
    }

    QRegion painted; // the union of the paint events' regions, in the widget's coordinates
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QPoint at = static_cast<QWidget*>(watched)->mapTo(widget_, QPoint());
            painted += static_cast<QPaintEvent*>(event)->region().translated(at);
            ++paints;
        }
        return false;
    }

private:
    QWidget* widget_;
};

} // namespace keyquill::test
