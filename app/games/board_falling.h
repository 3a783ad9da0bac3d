#pragma once

#include "base/clock.h"
#include "games/board_view.h"

#include <QRegion>
#include <QTimer>

#include <optional>
#include <vector>

namespace keyquill {

class GameEngine;

// The falling-words board: every word as a pill centred on its position (in the danger colours
// below 0.78 of the height), the bursts of cleared words, the dashed danger line and, while
// playing, the input capsule 16 pixels above the bottom.
//
// A key changes little of the board: the aimed word's letters, the capsule, a burst where a word
// was cleared. While nothing moved since the last frame the board repaints only those places;
// a tick, which moves every word, repaints it whole.
//
// A burst plays for 580 ms from the moment the board first sees it, timed by `clock`. While the
// engine plays, its ticker repaints the board; once it stops (the run is over, paused, or left)
// the board runs a frame timer of its own, but only while a burst is still playing.
class FallingBoard final : public BoardView {
    Q_OBJECT
public:
    FallingBoard(GameEngine& engine, const Clock& clock, QWidget* parent = nullptr);

    void engineChanged() override;

    // What the capsule shows now.
    CapsuleModel capsule() const;
    // The bursts that are still playing, with the look of each at this moment.
    struct LiveBurst {
        int id;
        board::BurstFrame frame;
    };
    std::vector<LiveBurst> liveBursts() const;
    bool frameTimerActive() const { return frameTimer_.isActive(); }
    // What the next repaint must cover after the engine's latest change: only the places that
    // changed when no word moved, appeared or left the board since the last frame, else nothing
    // (the whole board).
    std::optional<QRegion> changedRegion();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct SeenBurst {
        int id;
        qint64 firstSeen; // micros of `clock_`
    };
    // Notes the bursts new since the last change and forgets those the engine removed.
    void trackBursts();
    // Runs the frame timer exactly while a burst plays and the engine's ticker does not repaint.
    void syncFrameTimer();
    double ageMs(const SeenBurst& seen) const;
    // Where a burst centred on the board's fractions `x`, `y` may paint.
    QRect burstBounds(double x, double y) const;

    // A word as the last frame painted it.
    struct PaintedWord {
        int id;
        double x, y;
        int typed;
        bool danger;
        QRect rect;
    };

    GameEngine& engine_;
    const Clock& clock_;
    std::vector<SeenBurst> seen_;
    std::vector<PaintedWord> paintedWords_;
    std::vector<QRect> paintedBursts_;
    QRect paintedCapsule_;
    bool painted_ = false;
    QSize paintedSize_;
    QTimer frameTimer_;
};

} // namespace keyquill
