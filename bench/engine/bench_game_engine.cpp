// One falling-words tick with 40 words on the board, and one `type` call among them.
#include "engine/game_engine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace keyquill;

namespace {
constexpr int boardWords = 40;
constexpr int pinyinLength = 40;

// Words whose pinyin differ in their first two letters and go on long enough to type for a while.
GameLevel boardLevel() {
    GameLevel level;
    level.id = QStringLiteral("bench");
    level.title = level.textbookTitle = QStringLiteral("bench");
    level.script = GameScript::chinese;
    level.speedScale = 0.0001; // words stay on the board for the whole benchmark
    level.spawnScale = 0.01;   // a word every 0.55 s
    for (int i = 0; i < boardWords; ++i) {
        QString pinyin = QString(QChar(u'a' + i % 26)) + QChar(u'a' + i / 26);
        pinyin += QString(pinyinLength - 2, u'n');
        level.words.push_back(GameWord{QStringLiteral("词语"), pinyin, pinyin, true});
    }
    return level;
}

// An engine with every word of the level on the board.
void fillBoard(GameEngine& engine, ManualClock& clock) {
    engine.start();
    while (engine.words().size() < boardWords) {
        clock.advanceMs(50);
        engine.runTick();
    }
}

void BM_FallingTick40Words(benchmark::State& state) {
    ManualClock clock;
    GameEnvironment env;
    env.clock = &clock;
    GameEngine engine(boardLevel(), env);
    fillBoard(engine, clock);
    int notified = 0;
    QObject::connect(&engine, &GameEngineBase::changed, &engine, [&] { ++notified; });
    for (auto _ : state) {
        clock.advanceMs(16);
        engine.runTick();
    }
    if (engine.words().size() != boardWords)
        state.SkipWithError("words left the board");
    benchmark::DoNotOptimize(notified);
    state.counters["words"] = double(engine.words().size());
}
BENCHMARK(BM_FallingTick40Words);

void BM_FallingType(benchmark::State& state) {
    ManualClock clock;
    GameEnvironment env;
    env.clock = &clock;
    GameEngine engine(boardLevel(), env);
    fillBoard(engine, clock);
    int notified = 0;
    QObject::connect(&engine, &GameEngineBase::changed, &engine, [&] { ++notified; });
    const QString pinyin = engine.words()[boardWords / 2].pinyin;
    for (auto _ : state) {
        const qsizetype typed = engine.buffer().size();
        if (typed == pinyin.size() - 1) { // never clear the word, so the board stays full
            state.PauseTiming();
            while (!engine.buffer().isEmpty())
                engine.backspace();
            state.ResumeTiming();
            continue;
        }
        engine.type(QStringView(pinyin).mid(engine.buffer().size(), 1));
    }
    benchmark::DoNotOptimize(notified);
}
BENCHMARK(BM_FallingType);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
