#pragma once

#include "engine/game_base.h"

#include <QString>

#include <chrono>
#include <deque>
#include <memory>

// Small levels, scripted randomness and a manual clock for stepping games by hand.
namespace gamefix {

using namespace keyquill;

inline GameWord word(const QString& text, const QString& pinyin, bool chinese = false) {
    return GameWord{text, pinyin, pinyin, chinese};
}

// English words whose pinyin is their text.
inline std::vector<GameWord> words(std::initializer_list<const char*> texts) {
    std::vector<GameWord> out;
    for (const char* t : texts)
        out.push_back(word(QString::fromUtf8(t), QString::fromUtf8(t)));
    return out;
}

inline GameLevel level(std::vector<GameWord> ws, QString id = QStringLiteral("L1"),
                       double speedScale = 1, double spawnScale = 1,
                       GameScript script = GameScript::english) {
    GameLevel l;
    l.id = id;
    l.title = QStringLiteral("第一关");
    l.textbookTitle = QStringLiteral("三年级上册");
    l.script = script;
    l.words = std::move(ws);
    l.speedScale = speedScale;
    l.spawnScale = spawnScale;
    return l;
}

// Draws the scripted values first, then `fallback` for ever. A fallback just below 1 makes
// every shuffle keep the level's order.
constexpr double keepOrder = 0.999999;
inline UniformRandom scripted(std::vector<double> values = {}, double fallback = keepOrder) {
    auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
    return [queue, fallback] {
        if (queue->empty())
            return fallback;
        const double v = queue->front();
        queue->pop_front();
        return v;
    };
}

inline GameEnvironment env(const ManualClock& clock, UniformRandom random = scripted()) {
    using namespace std::chrono_literals;
    return GameEnvironment{&clock, std::move(random), 30ms, 30ms};
}

// One ticker step after `micros` of wall time.
inline void tick(GameEngineBase& engine, ManualClock& clock, qint64 micros = 50'000) {
    clock.advanceMicros(micros);
    engine.runTick();
}

inline void typeAll(GameEngineBase& engine, const QString& keys) {
    for (QChar c : keys)
        engine.type(QStringView(&c, 1));
}

} // namespace gamefix
