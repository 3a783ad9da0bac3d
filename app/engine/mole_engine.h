#pragma once

#include "engine/game_base.h"

namespace keyquill {

// One mole that is up in its hole.
struct MoleWord {
    int id = 0;
    int hole = 0; // 0..8: row hole / 3, column hole % 3
    GameWord word;
    double lifetime = 0;  // seconds up in total
    double remaining = 0; // seconds left before it drops back

    // Share of its time left, 0..1: the board's time bar.
    double progress() const;
};

// Whack-a-mole: words pop up in a 3 × 3 field, at most three at a time, and drop back after a
// few seconds, costing a life. 60 seconds or five lives.
class MoleEngine final : public TargetedGameEngine {
    Q_OBJECT
public:
    static constexpr int startingLives = 5;
    static constexpr int holeCount = 9;
    static constexpr int maxMolesUp = 3;

    explicit MoleEngine(GameLevel level, GameEnvironment env = {}, QObject* parent = nullptr);

    void start() override;
    void leave() override;

    const std::vector<MoleWord>& moles() const { return moles_; }
    const MoleWord* activeMole() const;
    double spawnTimer() const { return spawnTimer_; }
    std::span<const GameWord> queue() const { return queue_.remaining(); }

    double spawnInterval() const;
    // How long a mole with this many pinyin letters stays up at the current speed.
    double lifetimeFor(qsizetype pinyinLength) const;

protected:
    void step(double dt) override;

private:
    void raiseMole();
    void hitMole(int id);
    // The mole about to drop back whose pinyin begins with `typed`; the earlier one on a tie.
    const MoleWord* targetFor(QStringView typed) const;
    std::optional<Target> aimAt(QStringView typed) const override;
    void hit(int id) override { hitMole(id); }

    std::vector<MoleWord> moles_;
    WordQueue queue_;
    double spawnTimer_ = 0;
    int nextID_ = 0;
};

} // namespace keyquill
