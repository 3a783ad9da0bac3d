/*
 * Runs a game in which words rise from holes and must be typed before their time runs out. step()
 * counts down every mole, takes a life for each one that escapes and raises new ones on a timer.
 * The queue is refilled when it runs out, so using up the words does not end the game. aimAt()
 * picks a mole for the typed letters and hitMole() removes it, clearing buffer_ and activeID_
 * together and bringing the next mole closer.
 */
#include "engine/mole_engine.h"

#include <algorithm>

namespace keyquill {

double MoleWord::progress() const {
    // Without a lifetime the share is 0 instead of a division by zero; the negated test catches
    // NaN as well.
    if (!(lifetime > 0))
        return 0;
    return std::clamp(remaining / lifetime, 0.0, 1.0);
}

MoleEngine::MoleEngine(GameLevel level, GameEnvironment env, QObject* parent)
    : TargetedGameEngine(GameKind::mole, std::move(level), std::move(env), parent) {}

const MoleWord* MoleEngine::activeMole() const {
    if (!activeID_)
        return nullptr;
    for (const MoleWord& m : moles_)
        if (m.id == *activeID_)
            return &m;
    return nullptr;
}

double MoleEngine::spawnInterval() const {
    // With both factors at 1 this falls by 0.06 s every eight hits, from 2.2 s to 1.9 s at 40
    // hits.
    return std::max(1.05,
                    (2.2 - 0.06 * std::min(hits() / 8, 5)) * level_.spawnScale / speedMultiplier());
}

double MoleEngine::lifetimeFor(qsizetype pinyinLength) const {
    // Four letters at multiplier 1 give 0.4 + 6.0 = 6.4 s; at multiplier 2 the resulting 3.2 s is
    // raised to 4.8 s.
    return std::clamp((double(pinyinLength) * 0.1 + 6.0) / speedMultiplier(), 4.8, 9.0);
}

void MoleEngine::start() {
    prepareStart(startingLives);
    moles_.clear();
    queue_.reset(shuffledWords());
    activeID_.reset();
    spawnTimer_ = 0;
    raiseMole();
    startTicker();
    notifyGame();
}

void MoleEngine::raiseMole() {
    // The refill waits until a mole is wanted; if the queue is still empty after it, there is no
    // word to raise.
    if (queue_.empty())
        queue_.reset(shuffledWords());
    if (queue_.empty())
        return;
    if (static_cast<int>(moles_.size()) >= maxMolesUp)
        return;
    // Listing the free holes first lets one random index pick among them, with no retries for
    // taken holes.
    int freeHoles[holeCount];
    int freeCount = 0;
    for (int hole = 0; hole < holeCount; ++hole) {
        const bool taken = std::any_of(moles_.begin(), moles_.end(),
                                       [hole](const MoleWord& m) { return m.hole == hole; });
        if (!taken)
            freeHoles[freeCount++] = hole;
    }
    if (freeCount == 0)
        return;
    MoleWord mole;
    mole.word = queue_.takeFirst();
    mole.lifetime = lifetimeFor(mole.word.pinyin.size());
    mole.remaining = mole.lifetime;
    mole.id = nextID_++;
    mole.hole = freeHoles[nextIndex(freeCount)];
    moles_.push_back(std::move(mole));
}

void MoleEngine::step(double dt) {
    int escaped = 0;
    bool escapedActive = false;
    for (MoleWord& m : moles_)
        m.remaining -= dt;
    std::erase_if(moles_, [&](const MoleWord& m) {
        if (m.remaining > 0)
            return false;
        ++escaped;
        escapedActive = escapedActive || (activeID_ && m.id == *activeID_);
        return true;
    });
    if (escaped > 0) {
        // Only the escape of the active mole discards the typed letters; other moles may drop back
        // while the player keeps typing.
        if (escapedActive) {
            buffer_.clear();
            activeID_.reset();
        }
        loseLife(escaped);
        if (lives() < 1) {
            gameOver();
            return;
        }
    }

    spawnTimer_ += dt;
    if (static_cast<int>(moles_.size()) < maxMolesUp) {
        // The excess carries over; the interval is recomputed for every mole.
        while (static_cast<int>(moles_.size()) < maxMolesUp) {
            const double interval = spawnInterval();
            // Each pass takes at least 1.05 s off the timer, so the loop ends even when
            // raiseMole() finds no word and the field does not fill.
            if (!(spawnTimer_ >= interval))
                break;
            spawnTimer_ -= interval;
            raiseMole();
        }
    } else {
        // A full field never saves up more than one interval.
        spawnTimer_ = std::min(spawnTimer_, spawnInterval());
    }
    notifyGame();
}

const MoleWord* MoleEngine::targetFor(QStringView typed) const {
    const MoleWord* best = nullptr;
    for (const MoleWord& m : moles_)
        if ((!best || m.remaining < best->remaining) &&
            QStringView(m.word.pinyin).startsWith(typed))
            best = &m;
    return best;
}

std::optional<TargetedGameEngine::Target> MoleEngine::aimAt(QStringView typed) const {
    const MoleWord* target = targetFor(typed);
    return target ? std::optional(Target{target->id, target->word.pinyin}) : std::nullopt;
}

void MoleEngine::hitMole(int id) {
    const auto it =
        std::find_if(moles_.begin(), moles_.end(), [id](const MoleWord& m) { return m.id == id; });
    if (it == moles_.end())
        return;
    // Copied out first, because the erase invalidates the iterator and the points still depend on
    // the word.
    const GameWord word = it->word;
    moles_.erase(it);
    registerHit(wordPoints(word));
    buffer_.clear();
    activeID_.reset();
    // After a hit the next mole is at most half an interval away: with 2.2 s the timer is lifted
    // to at least 1.1 s, and a higher value is kept.
    spawnTimer_ = std::max(spawnTimer_, 0.5 * spawnInterval());
    notifyGame();
}

void MoleEngine::leave() {
    prepareStart(startingLives);
    setState(GameState::ready);
    moles_.clear();
    queue_.clear();
    activeID_.reset();
    spawnTimer_ = 0;
    notifyGame();
}

} // namespace keyquill
