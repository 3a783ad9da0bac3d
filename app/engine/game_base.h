#pragma once

#include "base/clock.h"
#include "models/game.h"
#include "models/game_kind.h"
#include "models/key_stats.h"
#include "models/record.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace keyquill {

enum class GameState { ready, playing, paused, over };

// Uniform draws in [0, 1). Engines take one so that tests can script their randomness.
using UniformRandom = std::function<double()>;

// What an engine takes from outside besides its level.
struct GameEnvironment {
    const Clock* clock = &Clock::system();
    UniformRandom random; // empty: a generator of the engine's own, seeded from the system
    std::chrono::milliseconds flashDuration{180};
    std::chrono::milliseconds burstDuration{700};
};

// Points of a cleared word: Chinese words 12 per character (at least 2 characters' worth),
// other words 10 per letter. Lengths in UTF-16 code units.
int wordPoints(const GameWord& word);

// Words still to come, taken from the front without moving the rest.
class WordQueue {
public:
    bool empty() const { return head_ >= words_.size(); }
    std::size_t size() const { return words_.size() - head_; }
    void reset(std::vector<GameWord> words) {
        words_ = std::move(words);
        head_ = 0;
    }
    void clear() { reset({}); }
    GameWord takeFirst() { return words_[head_++]; }
    std::span<const GameWord> remaining() const { return {words_.data() + head_, size()}; }

private:
    std::vector<GameWord> words_;
    std::size_t head_ = 0;
};

// What the four typing games share: the state machine, the ticker and the game clock with its
// time limit, lives, score and combo, the counters, the typed letters, the error flash and the
// record of a run. Notifies `changed()` after every change a board shows.
class GameEngineBase : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds tickInterval{16};
    static constexpr double maxTimeStep = 0.05; // seconds; a late tick never moves the game further

    ~GameEngineBase() override;

    // Begins a new run from scratch, in every state.
    virtual void start() = 0;
    // Offers one key text; acts only while playing and only for the letters a to z.
    virtual void type(QStringView key) = 0;
    virtual void backspace() = 0;
    // Abandons the run: back to ready with an empty board.
    virtual void leave() = 0;

    void pause();
    void resume();
    // Another level (by id) leaves the run; the same level changes nothing.
    virtual void setLevel(const GameLevel& level);
    // Clamped to 0.5..1.6; takes effect at the next spawn or speed computation.
    void setSpeedMultiplier(double multiplier);
    PracticeRecord makeRecord() const;
    // The letters of this run: each expected letter, the wrong key pressed where one word was
    // being typed, and the time from the previous correct letter (paused time never counts).
    const KeyStats& keyStats() const { return keyStats_.stats(); }
    // Stops the timers and drops every listener; afterwards nothing notifies.
    void dispose();

    QString recordID() const { return recordIDFor(kind_, level_); }
    QString recordTitle() const { return recordTitleFor(level_, kind_); }
    bool clearedAllWords() const;
    double remainingSeconds() const;

    // One step of the ticker, as its timer runs it every 16 ms: advances the game clock by the
    // time measured since the last step (at most maxTimeStep). Does nothing while no ticker
    // runs. Public so that tests and benchmarks can step a game with a manual clock.
    void runTick();

    const GameLevel& level() const { return level_; }
    GameKind kind() const { return kind_; }
    GameState state() const { return state_; }
    const QString& buffer() const { return buffer_; }
    int score() const { return score_; }
    int combo() const { return combo_; }
    int maxCombo() const { return maxCombo_; }
    int lives() const { return lives_; }
    int hits() const { return hits_; }
    int correctKeys() const { return correctKeys_; }
    int errors() const { return errors_; }
    double elapsed() const { return elapsed_; }
    bool errorFlash() const { return errorFlash_; }
    bool ended() const { return ended_; }
    bool timeUp() const { return timeUp_; }
    double speedMultiplier() const { return speedMultiplier_; }
    // The run has its ticker (from start to its end); its timer rests while the run is paused.
    bool tickerRunning() const { return tickerRunning_; }
    bool tickerTimerActive() const { return ticker_.isActive(); }
    qint64 lastTickMicros() const { return lastTick_; }
    int flashToken() const { return flashToken_; }
    bool disposed() const { return disposed_; }

    // The letter a key types: the key lower-cased, if that is one of a to z.
    static std::optional<char16_t> letterFor(QStringView key);

Q_SIGNALS:
    void changed();

protected:
    GameEngineBase(GameKind kind, GameLevel level, GameEnvironment env, QObject* parent);

    // The engine's own step, called by the ticker while playing with the time step in seconds.
    virtual void step(double dt) = 0;

    void prepareStart(int startingLives = 3);
    // Only `leave` sets a state directly (ready, after prepareStart).
    void setState(GameState state) { state_ = state; }
    void startTicker();
    void stopTicker();
    void notifyGame();
    void finish();
    void finishByTime();
    void gameOver();
    void loseLife(int count);
    int registerHit(int points);
    void registerMiss();
    void registerError();
    void flashError();

    double nextRandom();  // uniform in [0, 1)
    int nextIndex(int n); // uniform in 0..n-1; n > 0
    // A copy of the level's words in uniformly shuffled order.
    std::vector<GameWord> shuffledWords();
    std::chrono::milliseconds burstDuration() const { return burstDuration_; }

    GameLevel level_;
    QString buffer_;
    int correctKeys_ = 0;
    int lives_ = 3;
    KeyStatsCollector keyStats_;
    qint64 keyTime() const { return now(); }

private:
    void endRun();
    void endFlash();
    // The steady clock: durations and ticks never follow a change of the wall clock.
    qint64 now() const { return clock_->steadyMicros(); }

    const GameKind kind_;
    const Clock* clock_;
    UniformRandom random_;
    std::chrono::milliseconds burstDuration_;
    QTimer ticker_;
    QTimer flashTimer_;
    GameState state_ = GameState::ready;
    int score_ = 0;
    int combo_ = 0;
    int maxCombo_ = 0;
    int hits_ = 0;
    int errors_ = 0;
    double elapsed_ = 0;
    bool errorFlash_ = false;
    bool ended_ = false;
    bool timeUp_ = false;
    double speedMultiplier_ = 1.0;
    bool tickerRunning_ = false;
    qint64 lastTick_ = 0;
    int flashToken_ = 0;
    int pendingFlashToken_ = 0;
    bool disposed_ = false;
};

// A game in which the typed letters aim at the one word on the board whose keys begin with
// them: the falling words, the moles and the tiles. A letter that no word continues is an
// error and is taken back; the word is hit when all its keys are typed.
class TargetedGameEngine : public GameEngineBase {
    Q_OBJECT
public:
    void type(QStringView key) final;
    void backspace() final;
    // The word the typed letters aim at.
    std::optional<int> activeID() const { return activeID_; }

protected:
    using GameEngineBase::GameEngineBase;

    struct Target {
        int id;
        QStringView keys;
    };
    // The word whose keys begin with `typed`, if any.
    virtual std::optional<Target> aimAt(QStringView typed) const = 0;
    // All keys of the word with this id have been typed.
    virtual void hit(int id) = 0;

    std::optional<int> activeID_;
};

} // namespace keyquill
