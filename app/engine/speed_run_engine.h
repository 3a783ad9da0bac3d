#pragma once

#include "engine/game_base.h"

namespace keyquill {

// The speed run: one word at a time, the next three previewed; a completed word is replaced at
// once. 60 seconds, no lives.
class SpeedRunEngine final : public GameEngineBase {
    Q_OBJECT
public:
    static constexpr int startingLives = 3;
    static constexpr std::size_t previewCount = 3;

    explicit SpeedRunEngine(GameLevel level, GameEnvironment env = {}, QObject* parent = nullptr);

    void start() override;
    void type(QStringView key) override;
    void backspace() override;
    void leave() override;

    // The word to type now; none while ready and for a level without words.
    const std::optional<GameWord>& current() const { return current_; }
    // The next words of the current round, at most three.
    std::span<const GameWord> upcoming() const {
        return queue_.remaining().first(std::min(previewCount, queue_.size()));
    }

protected:
    void step(double) override { notifyGame(); }

private:
    std::optional<GameWord> takeWord();

    WordQueue queue_;
    std::optional<GameWord> current_;
};

} // namespace keyquill
