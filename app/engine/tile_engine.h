#pragma once

#include "engine/game_base.h"

namespace keyquill {

struct WordTile {
    int id = 0;
    int slot = 0; // place in the grid: 0 for the first tile placed on the screen, and so on
    GameWord word;
};

// Word tiles: a screen of up to twelve tiles; a typed tile disappears and leaves its place
// empty, and a new screen comes when the last one is gone. 90 seconds, no lives.
class TileEngine final : public TargetedGameEngine {
    Q_OBJECT
public:
    static constexpr int startingLives = 3;
    static constexpr int maxScreenSize = 12;

    explicit TileEngine(GameLevel level, GameEnvironment env = {}, QObject* parent = nullptr);

    void start() override;
    void leave() override;
    void setLevel(const GameLevel& level) override;

    const std::vector<WordTile>& tiles() const { return tiles_; } // slot order
    const GameWord* activeTileWord() const;
    int screenIndex() const { return screenIndex_; }
    int remainingOnScreen() const { return static_cast<int>(tiles_.size()); }
    int screenSize() const { return screenSize_; }
    std::span<const GameWord> queue() const { return queue_.remaining(); }

protected:
    void step(double) override { notifyGame(); }

private:
    // Different texts among the level's words, at most twelve.
    int computeScreenSize() const;
    std::optional<GameWord> takeWord();
    void fillScreen();
    void appendTile(GameWord word);
    void hitTile(int id);
    // The first tile in reading order whose pinyin begins with `typed`.
    const WordTile* targetFor(QStringView typed) const;
    std::optional<Target> aimAt(QStringView typed) const override;
    void hit(int id) override { hitTile(id); }

    std::vector<WordTile> tiles_;
    WordQueue queue_;
    int nextID_ = 0;
    int screenIndex_ = 1;
    int screenSize_ = 0;
};

} // namespace keyquill
