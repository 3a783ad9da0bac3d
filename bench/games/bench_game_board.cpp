// A frame of the game boards as the engine's 16 ms ticker causes it: the notification, the
// stage's frame under the board and the board itself, painted in a 1440 × 900 window.
//
// The falling board holds 40 words and 6 bursts caught in the middle of their animation (the
// board's clock moves 16 ms a frame and goes round inside the bursts' 580 ms). The words do not
// move (the engine steps by 0 s): where a word is does not change what is painted for it, and
// the board stays full for as long as the benchmark runs. A second case types a letter or takes
// one back on every frame, so one word's pill and the capsule are painted anew; a third is the
// mole board, which repaints on every tick for its time bars.
//
// Each case reports the median and 99th percentile of the frame's wall time, of this thread's
// CPU time and of the whole process's CPU time (Qt's raster engine hands large fills and copies
// to worker threads, which the thread's figure misses). On a shared machine judge by the CPU
// figures.
#include "games/board_falling.h"
#include "games/board_fixture.h"
#include "games/game_boards.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

using namespace keyquill;
using namespace boardfix;

namespace {

constexpr QSize windowSize(1440, 900);

double cpuUs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Samples {
    std::vector<double> wall, threadCpu, processCpu;
};

void report(benchmark::State& state, Samples& s) {
    if (s.wall.empty())
        return;
    auto at = [](std::vector<double>& v, std::size_t percent) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * percent / 100)];
    };
    state.counters["median_us"] = at(s.wall, 50);
    state.counters["p99_us"] = at(s.wall, 99);
    state.counters["cpu_median_us"] = at(s.threadCpu, 50);
    state.counters["cpu_p99_us"] = at(s.threadCpu, 99);
    state.counters["process_cpu_median_us"] = at(s.processCpu, 50);
    state.counters["process_cpu_p99_us"] = at(s.processCpu, 99);
}

// Times `frame` (which must end with the repaint done) over the benchmark's iterations.
template <typename Frame> void timeFrames(benchmark::State& state, Frame&& frame) {
    Samples samples;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const double threadStart = cpuUs(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = cpuUs(CLOCK_PROCESS_CPUTIME_ID);
        frame();
        samples.wall.push_back(double(timer.nsecsElapsed()) / 1000.0);
        samples.threadCpu.push_back(cpuUs(CLOCK_THREAD_CPUTIME_ID) - threadStart);
        samples.processCpu.push_back(cpuUs(CLOCK_PROCESS_CPUTIME_ID) - processStart);
    }
    report(state, samples);
}

// A falling run with 40 words on the board and 6 bursts playing.
struct FallingRig {
    ManualClock clock, boardClock;
    GameEngine engine{boardLevel(GameScript::chinese, {}, 0.5, 0.3), stillEnv(clock)};
    QWidget window;
    GameStage* stage;
    qint64 burstsSeen = 0;

    FallingRig() {
        stage = new GameStage(engine, &window, boardClock);
        window.resize(windowSize);
        stage->resize(windowSize);
        window.show();
        engine.start();
        fillFalling(engine, clock, 46);
        burstsSeen = boardClock.nowMicros();
        for (int i = 0; i < 6; ++i) {
            clearMiddleWord(engine);
            boardClock.advanceMs(50);
        }
        QApplication::processEvents();
        if (engine.words().size() != 40 || engine.bursts().size() != 6)
            qFatal("the falling board holds %d words and %d bursts", int(engine.words().size()),
                   int(engine.bursts().size()));
    }
    // The next 16 ms of the bursts, kept between 100 and 500 ms of their lives.
    void advanceBursts() {
        boardClock.advanceMs(16);
        if (boardClock.nowMicros() - burstsSeen > 500'000)
            boardClock.setMicros(burstsSeen + 100'000);
    }
    // What a tick does: a step (of 0 s here) and its notification, then the repaint.
    void frame() {
        advanceBursts();
        engine.runTick();
        QApplication::processEvents();
    }
};

} // namespace

static void BM_FallingFrame(benchmark::State& state) {
    FallingRig rig;
    timeFrames(state, [&rig] { rig.frame(); });
    state.counters["words"] = double(rig.engine.words().size());
    state.counters["bursts"] = double(rig.engine.bursts().size());
}
BENCHMARK(BM_FallingFrame)->Unit(benchmark::kMicrosecond);

// A key on every frame: a letter typed or taken back re-paints that word's pill and the capsule.
static void BM_FallingKeyFrame(benchmark::State& state) {
    FallingRig rig;
    const QString first = rig.engine.words().front().pinyin.left(1);
    bool typed = false;
    timeFrames(state, [&] {
        rig.advanceBursts();
        if (typed)
            rig.engine.backspace();
        else
            rig.engine.type(first);
        typed = !typed;
        QApplication::processEvents();
    });
}
BENCHMARK(BM_FallingKeyFrame)->Unit(benchmark::kMicrosecond);

// The mole board on a tick: three moles up, their time bars running down.
static void BM_MoleFrame(benchmark::State& state) {
    ManualClock clock;
    MoleEngine engine(boardLevel(GameScript::chinese), stillEnv(clock));
    QWidget window;
    auto* stage = new GameStage(engine, &window);
    window.resize(windowSize);
    stage->resize(windowSize);
    window.show();
    engine.start();
    raiseMoles(engine, clock, 3);
    QApplication::processEvents();
    timeFrames(state, [&] {
        gamefix::tick(engine, clock, 1'000); // a millisecond: the moles stay up
        QApplication::processEvents();
    });
}
BENCHMARK(BM_MoleFrame)->Unit(benchmark::kMicrosecond);
