#pragma once

#include "models/practice_mode.h"
#include "theme/icons.h"
#include "ui/hoverable.h"

#include <QString>

#include <functional>

namespace keyquill {

// A card that leads to a practice mode: its gradient tile, title and description, the best
// speed (or a badge) and a meta text. Tapping anywhere runs the action.
class ModeCard final : public Hoverable {
public:
    ModeCard(PracticeMode mode, double bestSpeed, QString meta, QString badge,
             std::function<void()> action, QWidget* parent = nullptr);

    PracticeMode mode() const { return mode_; }
    // Negative: not known yet (the records are still being read).
    void setBestSpeed(double speed);
    void setMeta(const QString& meta);
    void setBadge(const QString& badge); // empty: none

    // What the bottom row shows on the left: the badge, "最佳 N 字/分" or "尚未练习".
    QString statusText() const;
    const QString& meta() const { return meta_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The icons a card of the mode may show, at their sizes.
    static QList<IconDrawing> iconDrawings(PracticeMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PracticeMode mode_;
    double bestSpeed_;
    QString meta_;
    QString badge_;
};

} // namespace keyquill
