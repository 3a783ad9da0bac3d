#pragma once

#include "base/clock.h"
#include "games/board_view.h"

#include <QTimer>

#include <vector>

namespace keyquill {

class GameEngine;

// The falling-words board: every word as a pill centred on its position (in the danger colours
// below 0.78 of the height), the bursts of cleared words, the dashed danger line and, while
// playing, the input capsule 16 pixels above the bottom.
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

    GameEngine& engine_;
    const Clock& clock_;
    std::vector<SeenBurst> seen_;
    QTimer frameTimer_;
};

} // namespace keyquill
