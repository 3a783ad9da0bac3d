/*
 * Runs the rules common to the typing games: timing, scoring, lives, the error flash and the end
 * of a run. An engine begins with prepareStart and then startTicker; from there the timer calls
 * runTick, which advances the clock and hands the time step to the engine's step. Typed letters
 * take a second path: TargetedGameEngine::type asks aimAt for a word and reports it to hit once
 * complete. The finishing calls meet in endRun, and listeners learn of changes through notifyGame,
 * which falls silent after dispose.
 */
#include "engine/game_base.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <random>

namespace keyquill {

// A one-character Chinese word earns 24 points and a three-character one 36; a three-letter word
// of another kind earns 30.
int wordPoints(const GameWord& word) {
    const int length = static_cast<int>(word.text.size());
    return word.isChinese ? std::max(length, 2) * 12 : length * 10;
}

namespace {
UniformRandom ownRandom() {
    // The generator lives inside the lambda, which must be mutable because each draw advances its
    // state.
    return [gen = std::mt19937_64(QRandomGenerator::global()->generate64())]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
    };
}
} // namespace

// A null clock or an empty random source falls back to the default. lastTick_ reads clock_ during
// initialization, so clock_ must stay declared before it in the class.
GameEngineBase::GameEngineBase(GameKind kind, GameLevel level, GameEnvironment env, QObject* parent)
    : QObject(parent)
    , level_(std::move(level))
    , kind_(kind)
    , clock_(env.clock ? env.clock : &Clock::system())
    , random_(env.random ? std::move(env.random) : ownRandom())
    , burstDuration_(env.burstDuration)
    , lastTick_(clock_->steadyMicros()) {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(tickInterval);
    connect(&ticker_, &QTimer::timeout, this, &GameEngineBase::runTick);
    flashTimer_.setSingleShot(true);
    flashTimer_.setInterval(env.flashDuration);
    connect(&flashTimer_, &QTimer::timeout, this, &GameEngineBase::endFlash);
}

GameEngineBase::~GameEngineBase() = default;

// tickerRunning_ stays true here, which is how resume knows to restart the timer. The flash timer
// is left alone, so an error flash can still end during a pause.
void GameEngineBase::pause() {
    if (state_ != GameState::playing)
        return;
    state_ = GameState::paused;
    keyStats_.breakTiming();
    ticker_.stop(); // nothing moves while paused: no timer fires until the run resumes
    notifyGame();
}

void GameEngineBase::resume() {
    if (state_ != GameState::paused)
        return;
    state_ = GameState::playing;
    lastTick_ = now(); // paused time never counts
    if (tickerRunning_)
        ticker_.start();
    notifyGame();
}

// Only ids are compared, so a level with the same id but other words is ignored. leave() runs
// while the old level is still in place, and the notification comes after the switch.
void GameEngineBase::setLevel(const GameLevel& level) {
    if (level.id == level_.id)
        return;
    leave();
    level_ = level;
    notifyGame();
}

void GameEngineBase::setSpeedMultiplier(double multiplier) {
    // A NaN reads as the normal speed rather than poisoning every later computation.
    speedMultiplier_ = std::isnan(multiplier) ? 1.0 : std::clamp(multiplier, 0.5, 1.6);
}

PracticeRecord GameEngineBase::makeRecord() const {
    // Counting at least one second keeps very short runs from inflating the speed: 3 hits in half
    // a second are recorded as 180 per minute, not 360.
    const double d = std::max(elapsed_, 1.0);
    const qint64 micros = clock_->nowMicros();
    PracticeRecord r;
    r.id = idFromMicros(micros);
    r.date = DateTime::fromMicros(micros);
    r.mode = PracticeMode::game;
    r.lessonID = recordID();
    r.lessonTitle = recordTitle();
    r.speed = hits_ / (d / 60.0);
    // Accuracy is judged by letters while speed counts hits. 18 correct letters and 2 errors give
    // 90; a run without any letters gives 100.
    const int judged = correctKeys_ + errors_;
    r.accuracy = judged == 0 ? 100.0 : double(correctKeys_) / judged * 100.0;
    r.duration = d;
    r.characters = hits_;
    r.errors = errors_;
    r.score = score_;
    return r;
}

void GameEngineBase::dispose() {
    disposed_ = true;
    stopTicker();
    flashTimer_.stop();
    disconnect(this, &GameEngineBase::changed, nullptr, nullptr);
}

bool GameEngineBase::clearedAllWords() const {
    // Running out of lives also ends a run without timeUp_, so the hit count is needed to tell a
    // cleared level from a lost one.
    return ended_ && !timeUp_ && hits_ >= static_cast<int>(level_.words.size());
}

// A game kind without a time limit also returns 0, so 0 alone does not mean that time has run out.
double GameEngineBase::remainingSeconds() const {
    const auto limit = gameKindTimeLimit(kind_);
    return limit ? std::max(*limit - elapsed_, 0.0) : 0.0;
}

void GameEngineBase::runTick() {
    if (!tickerRunning_ || state_ != GameState::playing)
        return;
    const qint64 t = now();
    // A tick that comes 200 ms late advances the game by 50 ms. lastTick_ still moves to the
    // present, so the surplus is dropped and not caught up later.
    const double dt = std::clamp(double(t - lastTick_) / 1e6, 0.0, maxTimeStep);
    lastTick_ = t;
    elapsed_ += dt;
    step(dt);
    // step may already have ended the run, so the state is checked again; otherwise finishByTime
    // would end it a second time and mark it as timed out.
    if (const auto limit = gameKindTimeLimit(kind_);
        limit && elapsed_ >= *limit && state_ == GameState::playing)
        finishByTime();
}

std::optional<char16_t> GameEngineBase::letterFor(QStringView key) {
    if (key.size() != 1)
        return std::nullopt;
    const char16_t c = key[0].unicode();
    if (c >= u'a' && c <= u'z')
        return c;
    if (c >= u'A' && c <= u'Z')
        return char16_t(c - u'A' + u'a');
    if (c < 0x80)
        return std::nullopt;
    // A few other capitals lower-case to an ASCII letter (the Kelvin sign gives "k").
    const QString lower = key.toString().toLower();
    if (lower.size() == 1 && lower[0] >= u'a' && lower[0] <= u'z')
        return lower[0].unicode();
    return std::nullopt;
}

// Leaves the state at playing but neither starts the ticker nor notifies; both are up to the
// caller. The level and the speed multiplier carry over.
void GameEngineBase::prepareStart(int startingLives) {
    stopTicker();
    buffer_.clear();
    score_ = combo_ = maxCombo_ = 0;
    lives_ = startingLives;
    hits_ = correctKeys_ = errors_ = 0;
    keyStats_.reset();
    elapsed_ = 0;
    errorFlash_ = ended_ = timeUp_ = false;
    ++flashToken_; // a pending flash end no longer owns the flash
    state_ = GameState::playing;
    // Without this, the first step would include time that passed before the run began.
    lastTick_ = now();
}

void GameEngineBase::startTicker() {
    stopTicker();
    if (disposed_)
        return;
    tickerRunning_ = true;
    ticker_.start();
}

void GameEngineBase::stopTicker() {
    ticker_.stop();
    tickerRunning_ = false;
}

void GameEngineBase::notifyGame() {
    if (!disposed_)
        Q_EMIT changed();
}

// Score, counters and elapsed time are kept so that makeRecord can still read them; only the typed
// letters are cleared.
void GameEngineBase::endRun() {
    stopTicker();
    state_ = GameState::over;
    ended_ = true;
    buffer_.clear();
    notifyGame();
}

void GameEngineBase::finish() {
    endRun();
}

void GameEngineBase::finishByTime() {
    // Set before endRun, which notifies: listeners must already see why the run ended.
    timeUp_ = true;
    endRun();
}

void GameEngineBase::gameOver() {
    timeUp_ = false;
    endRun();
}

// Reaching zero does not end the run here; the caller has to check lives_ and call gameOver. The
// combo is lost, but errors_ and thus the accuracy are unchanged.
void GameEngineBase::loseLife(int count) {
    lives_ = std::max(lives_ - count, 0);
    registerMiss();
    flashError();
}

// The combo grows before the bonus is computed, so two 30-point words in a row earn 32 and then
// 34. Nothing is notified here.
int GameEngineBase::registerHit(int points) {
    ++hits_;
    ++combo_;
    maxCombo_ = std::max(maxCombo_, combo_);
    const int gained = points + 2 * combo_;
    score_ += gained;
    return gained;
}

void GameEngineBase::registerMiss() {
    combo_ = 0;
}

void GameEngineBase::registerError() {
    ++errors_;
    flashError();
}

void GameEngineBase::flashError() {
    errorFlash_ = true;
    // Remembers which flash the timer belongs to. Starting the timer again restarts its full
    // duration, so a second error prolongs the flash.
    pendingFlashToken_ = ++flashToken_;
    if (!disposed_)
        flashTimer_.start();
    notifyGame();
}

void GameEngineBase::endFlash() {
    // If prepareStart has raised flashToken_ from 5 to 6 since the error, the pending token is
    // still 5 and this late timeout is ignored.
    if (disposed_ || flashToken_ != pendingFlashToken_)
        return;
    errorFlash_ = false;
    notifyGame();
}

double GameEngineBase::nextRandom() {
    const double r = random_();
    // Written as a negation so that a NaN, which fails every comparison, also becomes 0. Values of
    // 1 or more become the largest double below 1.
    if (!(r >= 0.0))
        return 0.0;
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

int GameEngineBase::nextIndex(int n) {
    // For n = 5, a draw of 0.5 gives index 2. With n = 0 the result would be -1, hence the rule
    // that n is positive.
    return std::min(static_cast<int>(nextRandom() * n), n - 1);
}

std::vector<GameWord> GameEngineBase::shuffledWords() {
    std::vector<GameWord> words = level_.words;
    // Swaps each position, from the last down, with one at or before it. This uses one draw fewer
    // than there are words, which matters to a scripted random source.
    for (int i = static_cast<int>(words.size()); i > 1; --i)
        std::swap(words[i - 1], words[nextIndex(i)]);
    return words;
}

void TargetedGameEngine::type(QStringView key) {
    if (state() != GameState::playing)
        return;
    const auto letter = letterFor(key);
    if (!letter)
        return;
    buffer_.append(QChar(*letter)); // the candidate; taken back when no word continues it
    const auto target = aimAt(buffer_);
    if (!target) {
        buffer_.chop(1);
        // The letter that was due is known only while one word is being typed.
        if (!buffer_.isEmpty())
            if (const auto aimed = aimAt(buffer_); aimed && aimed->keys.size() > buffer_.size())
                keyStats_.wrongKey(aimed->keys.mid(buffer_.size(), 1), key);
        registerError();
        return;
    }
    activeID_ = target->id;
    keyStats_.correctKey(QStringView(&buffer_.back(), 1), keyTime());
    ++correctKeys_;
    // This branch neither clears buffer_ and activeID_ nor notifies; that is left to hit.
    if (target->keys == buffer_)
        hit(target->id);
    else
        notifyGame();
}

void TargetedGameEngine::backspace() {
    if (state() != GameState::playing || buffer_.isEmpty())
        return;
    buffer_.chop(1);
    // An empty text would be the beginning of every word, so it clears the aim without asking
    // aimAt. A shortened text is aimed afresh, since it may now fit another word. Letters already
    // counted as correct stay counted.
    if (buffer_.isEmpty()) {
        activeID_.reset();
    } else {
        const auto target = aimAt(buffer_);
        activeID_ = target ? std::optional<int>(target->id) : std::nullopt;
    }
    notifyGame();
}

} // namespace keyquill
