#pragma once

#include "models/practice_display.h"
#include "ui/components.h"

#include <QWidget>

class QVariantAnimation;

namespace keyquill {

// The progress bar and the hint line below it, on the practice screen's canvas. It paints the
// canvas under them itself (it is opaque), so that the bar's step on every key repaints no
// widget beneath it.
class PracticeFooter final : public QWidget {
    Q_OBJECT
public:
    PracticeFooter(PracticeMode mode, QWidget* parent);
    void setProgress(double progress); // animates over 220 ms
    void setPaused(bool paused);
    // The hint at the right end: the keys of a run, or that it is paused.
    QString keyHint() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A change of the bar smaller than this many pixels is drawn at once, not animated.
    static constexpr double snapPixels = 12;

    PracticeMode mode_;
    double shown_ = 0, target_ = 0;
    bool paused_ = false;
    QVariantAnimation* anim_;
};

} // namespace keyquill
