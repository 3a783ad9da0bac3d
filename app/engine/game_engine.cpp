/*
 * Runs a game in which words drop down a board and are cleared by typing their pinyin. step()
 * moves the words, takes a life for each one past the bottom and spawns the next from a queue that
 * start() fills once, so the game finishes when queue and board are both empty. aimAt() chooses a
 * target for the typed letters and hit() clears it. Bursts live apart from the words and expire on
 * a single-shot timer of their own, not in step().
 */
#include "engine/game_engine.h"

#include <algorithm>

namespace keyquill {

GameEngine::GameEngine(GameLevel level, GameEnvironment env, QObject* parent)
    : TargetedGameEngine(GameKind::falling, std::move(level), std::move(env), parent) {
    burstTimer_.setSingleShot(true);
    connect(&burstTimer_, &QTimer::timeout, this, &GameEngine::removeExpiredBursts);
}

const FallingWord* GameEngine::activeWord() const {
    if (!activeID_)
        return nullptr;
    for (const FallingWord& w : words_)
        if (w.id == *activeID_)
            return &w;
    return nullptr;
}

double GameEngine::acceleration() const {
    // Integer division makes this rise in steps of six hits: 1.0 up to 5 hits, 1.12 from 6, and
    // 2.08 from 54 on, where the cap of nine steps holds.
    return 1 + 0.12 * std::min(hits() / 6, 9);
}

double GameEngine::spawnInterval() const {
    // With both factors at 1 the interval shrinks from 1.8 s to 0.72 s at 54 hits, so the 0.55 s
    // floor matters only when the level or the speed multiplier shortens it further.
    return std::max(0.55,
                    (1.8 - 0.12 * std::min(hits() / 6, 9)) * level_.spawnScale / speedMultiplier());
}

void GameEngine::start() {
    prepareStart(startingLives);
    words_.clear();
    clearBursts();
    queue_.reset(shuffledWords());
    activeID_.reset();
    spawnTimer_ = 0;
    spawnWord();
    spawnWord();
    startTicker();
    notifyGame();
}

void GameEngine::spawnWord() {
    if (queue_.empty())
        return;
    const GameWord word = queue_.takeFirst();
    const bool chinese = level_.script == GameScript::chinese;
    const double low = chinese ? 0.22 : 0.16;
    const double high = chinese ? 0.78 : 0.84;
    FallingWord w;
    // The counter runs on across games, so an ID from an earlier game does not come back.
    w.id = nextID_++;
    w.text = word.text;
    w.pinyin = word.pinyin;
    w.displayPinyin = word.displayPinyin;
    w.isChinese = word.isChinese;
    const double r1 = nextRandom();
    const double r2 = nextRandom();
    const double r3 = nextRandom();
    w.x = low + r1 * (high - low);
    // The speed multiplier is fixed into the word here, while acceleration() is applied in each
    // step, so new hits also speed up words already falling. At the slowest base speed, 0.045, the
    // way from -0.05 to 1.04 takes about 24 s.
    w.speed = (r2 * 0.023 + 0.045) * level_.speedScale * speedMultiplier();
    w.hue = r3;
    w.y = -0.05;
    words_.push_back(std::move(w));
}

void GameEngine::step(double dt) {
    const double a = acceleration();
    for (FallingWord& w : words_)
        w.y += w.speed * a * dt;

    int lost = 0;
    bool lostActive = false;
    std::erase_if(words_, [&](const FallingWord& w) {
        if (!(w.y >= bottom))
            return false;
        ++lost;
        lostActive = lostActive || (activeID_ && w.id == *activeID_);
        return true;
    });
    if (lost > 0) {
        // The typed letters belong to the active word and go with it; losing another word leaves
        // the typing as it is.
        if (lostActive) {
            buffer_.clear();
            activeID_.reset();
        }
        loseLife(lost);
        if (lives() < 1) {
            gameOver();
            return;
        }
    }

    spawnTimer_ += dt;
    if (spawnTimer_ >= spawnInterval()) {
        // Time beyond the interval is dropped, so a long step spawns one word at most.
        spawnTimer_ = 0;
        spawnWord();
    }
    // The last word may have been lost rather than typed, so the end is checked here as well as in
    // clearWord().
    finishIfDone();
    notifyGame();
}

void GameEngine::finishIfDone() {
    if (state() == GameState::playing && queue_.empty() && words_.empty())
        finish();
}

const FallingWord* GameEngine::targetFor(QStringView typed) const {
    const FallingWord* best = nullptr;
    // Words fall at different speeds, so their order in the vector says nothing about their height
    // and all are compared.
    for (const FallingWord& w : words_)
        if ((!best || w.y > best->y) && QStringView(w.pinyin).startsWith(typed))
            best = &w;
    return best;
}

std::optional<TargetedGameEngine::Target> GameEngine::aimAt(QStringView typed) const {
    const FallingWord* target = targetFor(typed);
    return target ? std::optional(Target{target->id, target->pinyin}) : std::nullopt;
}

void GameEngine::clearWord(int id) {
    const auto it = std::find_if(words_.begin(), words_.end(),
                                 [id](const FallingWord& w) { return w.id == id; });
    if (it == words_.end())
        return;
    const FallingWord word = std::move(*it);
    words_.erase(it);
    const int gained = registerHit(
        wordPoints(GameWord{word.text, word.pinyin, word.displayPinyin, word.isChinese}));
    const int burstID = nextID_++;
    bursts_.push_back(WordBurst{burstID, word.x, word.y, word.hue, gained});
    burstEnds_.emplace_back(burstID, QDeadlineTimer(burstDuration()));
    // A running timer already waits for an older burst, which ends first; restarting it would keep
    // that one on the board too long.
    if (!burstTimer_.isActive())
        burstTimer_.start(burstDuration());
    buffer_.clear();
    activeID_.reset();
    // Every 15th hit adds a life; with five lives already there the bonus lapses and is not saved.
    if (hits() % 15 == 0 && lives_ < maxLives)
        ++lives_;
    finishIfDone();
    notifyGame();
}

void GameEngine::removeExpiredBursts() {
    bool removed = false;
    while (!burstEnds_.empty() && burstEnds_.front().second.hasExpired()) {
        const int id = burstEnds_.front().first;
        burstEnds_.pop_front();
        removed |= std::erase_if(bursts_, [id](const WordBurst& b) { return b.id == id; }) > 0;
    }
    // If the timer fired a little early, nothing was removed above and it now waits out the rest.
    if (!burstEnds_.empty())
        burstTimer_.start(std::chrono::milliseconds(
            std::max<qint64>(0, burstEnds_.front().second.remainingTime())));
    if (removed)
        notifyGame();
}

void GameEngine::clearBursts() {
    bursts_.clear();
    burstEnds_.clear();
    burstTimer_.stop();
}

void GameEngine::leave() {
    prepareStart(startingLives);
    setState(GameState::ready);
    words_.clear();
    clearBursts();
    queue_.clear();
    activeID_.reset();
    spawnTimer_ = 0;
    notifyGame();
}

} // namespace keyquill
