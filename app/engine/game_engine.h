#pragma once

#include "engine/game_base.h"

#include <QDeadlineTimer>

#include <deque>
#include <utility>

namespace keyquill {

// One word falling down the board. Positions are fractions of the board, to the word's centre.
struct FallingWord {
    int id = 0;
    QString text;
    QString pinyin; // what is typed
    QString displayPinyin;
    bool isChinese = false;
    double x = 0;     // fixed for the word's life
    double y = -0.05; // grows as the word falls
    double speed = 0; // board heights per second before acceleration
    double hue = 0;   // 0..1, colour seed of the dot and the burst
};

// The short celebration where a word was cleared.
struct WordBurst {
    int id = 0;
    double x = 0, y = 0;
    double hue = 0;
    int points = 0;
};

// The falling-words game: every word of the level falls once; typing a word's pinyin clears
// it, a word reaching the bottom costs a life. No time limit.
class GameEngine final : public TargetedGameEngine {
    Q_OBJECT
public:
    static constexpr int startingLives = 3;
    static constexpr int maxLives = 5;
    static constexpr double bottom = 1.04; // a word whose centre reaches this is lost

    explicit GameEngine(GameLevel level, GameEnvironment env = {}, QObject* parent = nullptr);

    void start() override;
    void leave() override;

    const std::vector<FallingWord>& words() const { return words_; }
    const std::vector<WordBurst>& bursts() const { return bursts_; }
    const FallingWord* activeWord() const;
    double spawnTimer() const { return spawnTimer_; }
    std::span<const GameWord> queue() const { return queue_.remaining(); }

    double spawnInterval() const;
    double acceleration() const;

protected:
    void step(double dt) override;

private:
    void spawnWord();
    void clearWord(int id);
    // Removes the bursts whose time is up and waits for the next one.
    void removeExpiredBursts();
    void clearBursts();
    void finishIfDone();
    // The lowest word whose pinyin begins with `typed`; the earlier one on equal height.
    const FallingWord* targetFor(QStringView typed) const;
    std::optional<Target> aimAt(QStringView typed) const override;
    void hit(int id) override { clearWord(id); }

    std::vector<FallingWord> words_;
    std::vector<WordBurst> bursts_;
    // When each burst goes, in the order they came (all last as long). One timer of the
    // engine's own waits for the first, so none outlives the engine.
    std::deque<std::pair<int, QDeadlineTimer>> burstEnds_;
    QTimer burstTimer_;
    double spawnTimer_ = 0;
    WordQueue queue_;
    int nextID_ = 0;
};

} // namespace keyquill
