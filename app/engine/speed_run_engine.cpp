/*
 * Deals one word at a time from a shuffled queue and checks every letter typed against it. type()
 * adds correct letters to buffer_; when the word is complete it scores and takes the next, while a
 * wrong letter counts as an error and leaves the buffer as it was.
 */
#include "engine/speed_run_engine.h"

namespace keyquill {

SpeedRunEngine::SpeedRunEngine(GameLevel level, GameEnvironment env, QObject* parent)
    : GameEngineBase(GameKind::speed, std::move(level), std::move(env), parent) {}

std::optional<GameWord> SpeedRunEngine::takeWord() {
    // A used-up queue starts a new shuffled round. If it stays empty, current_ becomes empty too
    // and type() ignores all keys.
    if (queue_.empty())
        queue_.reset(shuffledWords());
    if (queue_.empty())
        return std::nullopt;
    return queue_.takeFirst();
}

void SpeedRunEngine::start() {
    prepareStart(startingLives);
    queue_.reset(shuffledWords());
    current_ = takeWord();
    startTicker();
    notifyGame();
}

void SpeedRunEngine::type(QStringView key) {
    if (state() != GameState::playing || !current_)
        return;
    const auto letter = letterFor(key);
    if (!letter)
        return;
    // The typed letters are always a prefix of the pinyin, so only the next letter decides.
    const QString& pinyin = current_->pinyin;
    if (buffer_.size() >= pinyin.size() || pinyin[buffer_.size()] != QChar(*letter)) {
        if (buffer_.size() < pinyin.size())
            keyStats_.wrongKey(QStringView(pinyin).mid(buffer_.size(), 1), key);
        registerError();
        return;
    }
    // This has to come before the append, while buffer_.size() is still the index of the letter
    // just typed: with "n" of "ni" typed, index 1 is the "i".
    keyStats_.correctKey(QStringView(pinyin).mid(buffer_.size(), 1), keyTime());
    buffer_.append(QChar(*letter));
    ++correctKeys_;
    if (buffer_.size() == pinyin.size()) {
        registerHit(wordPoints(*current_));
        buffer_.clear();
        current_ = takeWord();
    }
    notifyGame();
}

void SpeedRunEngine::backspace() {
    if (state() != GameState::playing || buffer_.isEmpty())
        return;
    buffer_.chop(1);
    notifyGame();
}

void SpeedRunEngine::leave() {
    prepareStart(startingLives);
    setState(GameState::ready);
    queue_.clear();
    current_.reset();
    notifyGame();
}

} // namespace keyquill
