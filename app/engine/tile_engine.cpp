/*
 * Fills a screen with word tiles, removes each one as its pinyin is typed and deals a new screen
 * when the last is gone. The words come from a shuffled queue that is refilled on demand, and
 * fillScreen() prefers texts not yet on the screen. It relies on screenSize_, which is recomputed
 * from the level's words before a game starts.
 */
#include "engine/tile_engine.h"

#include <QSet>

#include <algorithm>

namespace keyquill {

TileEngine::TileEngine(GameLevel level, GameEnvironment env, QObject* parent)
    : TargetedGameEngine(GameKind::tiles, std::move(level), std::move(env), parent) {
    screenSize_ = computeScreenSize();
}

// Words sharing a text count once: seven words with five texts give a screen of five. Counting
// stops at the cap, as more texts would not change the result.
int TileEngine::computeScreenSize() const {
    QSet<QString> texts;
    for (const GameWord& w : level_.words) {
        texts.insert(w.text);
        if (texts.size() >= maxScreenSize)
            break;
    }
    return static_cast<int>(texts.size());
}

// The pointer leads into tiles_ and is good only until a tile is added or removed.
const GameWord* TileEngine::activeTileWord() const {
    if (!activeID_)
        return nullptr;
    for (const WordTile& t : tiles_)
        if (t.id == *activeID_)
            return &t.word;
    return nullptr;
}

void TileEngine::setLevel(const GameLevel& level) {
    // The base call comes first because computeScreenSize() reads level_.
    GameEngineBase::setLevel(level);
    screenSize_ = computeScreenSize();
}

void TileEngine::start() {
    prepareStart(startingLives);
    queue_.reset(shuffledWords());
    tiles_.clear();
    activeID_.reset();
    screenIndex_ = 1;
    screenSize_ = computeScreenSize();
    fillScreen();
    startTicker();
    notifyGame();
}

std::optional<GameWord> TileEngine::takeWord() {
    if (queue_.empty()) {
        if (level_.words.empty())
            return std::nullopt;
        queue_.reset(shuffledWords());
    }
    return queue_.takeFirst();
}

void TileEngine::appendTile(GameWord word) {
    // The tile count equals the next slot only while a screen is being filled. After a hit it
    // could name a slot still in use, so tiles are appended from fillScreen() alone.
    const int slot = static_cast<int>(tiles_.size());
    tiles_.push_back(WordTile{nextID_++, slot, std::move(word)});
}

void TileEngine::fillScreen() {
    tiles_.clear();
    const int size = screenSize_;
    // First each text once; a word whose text is already on the screen is passed over.
    QSet<QString> seen;
    // A word passed over is still used up, so the number of draws is limited: 12 tiles and 30
    // words allow 4 * 30 = 120.
    const int attempts = 4 * std::max(size, static_cast<int>(level_.words.size()));
    for (int i = 0; i < attempts && static_cast<int>(tiles_.size()) < size; ++i) {
        auto word = takeWord();
        if (!word)
            break;
        if (seen.contains(word->text))
            continue;
        seen.insert(word->text);
        appendTile(std::move(*word));
    }
    // Only if the attempts ran out: fill up regardless of repeats.
    while (static_cast<int>(tiles_.size()) < size) {
        auto word = takeWord();
        if (!word)
            break;
        appendTile(std::move(*word));
    }
}

const WordTile* TileEngine::targetFor(QStringView typed) const {
    // tiles_ stays in slot order, so the first match has the smallest slot.
    for (const WordTile& t : tiles_)
        if (QStringView(t.word.pinyin).startsWith(typed))
            return &t;
    return nullptr;
}

std::optional<TargetedGameEngine::Target> TileEngine::aimAt(QStringView typed) const {
    const WordTile* target = targetFor(typed);
    return target ? std::optional(Target{target->id, target->word.pinyin}) : std::nullopt;
}

void TileEngine::hitTile(int id) {
    const auto it =
        std::find_if(tiles_.begin(), tiles_.end(), [id](const WordTile& t) { return t.id == id; });
    if (it == tiles_.end())
        return;
    const GameWord word = it->word;
    // The other tiles keep their slot numbers, which leaves the gap where the typed tile was.
    tiles_.erase(it);
    registerHit(wordPoints(word));
    buffer_.clear();
    activeID_.reset();
    // The next screen is dealt only when this one is empty, so fillScreen() discards no untyped
    // tile here.
    if (tiles_.empty()) {
        ++screenIndex_;
        fillScreen();
    }
    notifyGame();
}

void TileEngine::leave() {
    prepareStart(startingLives);
    setState(GameState::ready);
    tiles_.clear();
    queue_.clear();
    activeID_.reset();
    screenIndex_ = 1;
    screenSize_ = computeScreenSize();
    notifyGame();
}

} // namespace keyquill
