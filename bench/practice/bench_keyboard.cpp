// The on-screen keyboard on a key press: the new keys handed over and the repaint they cause,
// at the practice screen's keyboard size (1440-wide window: about 1150 × 220). Also a frame of
// the 120 ms look change and a resize, which rebuilds the cached pictures.
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/virtual_keyboard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

using namespace keyquill;

namespace {

const QString text = QStringLiteral(
    "The quick brown fox jumps over the lazy dog, 1984! Pack my box with five dozen jugs.");

struct Board {
    QWidget window;
    VirtualKeyboard* keyboard;
    explicit Board(int lookMs) {
        keyboard = new VirtualKeyboard(&window);
        keyboard->setLookDuration(lookMs);
        window.resize(1150, 220);
        keyboard->resize(1150, 220);
        window.show();
        QApplication::processEvents();
    }
};

// CPU time of this thread: on a busy machine wall time mostly measures the other processes.
double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Median and 99th percentile of the per-press times, in microseconds.
void report(benchmark::State& state, std::vector<double>& wall, std::vector<double>& cpu) {
    if (wall.empty())
        return;
    auto at = [](std::vector<double>& v, size_t percent) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * percent / 100)];
    };
    state.counters["median_us"] = at(wall, 50);
    state.counters["p99_us"] = at(wall, 99);
    state.counters["cpu_median_us"] = at(cpu, 50);
    state.counters["cpu_p99_us"] = at(cpu, 99);
}

// Every 7th press is wrong: the flash lights a second cap, cleared on the next press.
template <typename Each> void typeText(benchmark::State& state, Board& board, Each&& afterPress) {
    std::vector<double> wall, cpu;
    QElapsedTimer timer;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString next = text.mid(i % text.size(), 1);
        const bool wrong = i % 7 == 3;
        timer.start();
        const double cpuStart = threadCpuUs();
        board.keyboard->setKeys(next, next.at(0).isUpper(),
                                wrong ? std::optional<QString>(QStringLiteral("q")) : std::nullopt);
        QApplication::processEvents(); // the repaint
        wall.push_back(timer.nsecsElapsed() / 1000.0);
        cpu.push_back(threadCpuUs() - cpuStart);
        afterPress();
        ++i;
    }
    report(state, wall, cpu);
}

} // namespace

// Key press to the end of its repaint, caps switching their look at once.
static void BM_KeyPressRepaint(benchmark::State& state) {
    Board board(0);
    typeText(state, board, [] {});
}
BENCHMARK(BM_KeyPressRepaint)->Unit(benchmark::kMicrosecond);

// The same with the 120 ms look change: the press paints the change's first frame.
static void BM_KeyPressFirstFrame(benchmark::State& state) {
    Board board(VirtualKeyboard::defaultLookMs);
    typeText(state, board, [] {});
}
BENCHMARK(BM_KeyPressFirstFrame)->Unit(benchmark::kMicrosecond);

// One frame of a running look change (the caps of one key press fading).
static void BM_LookChangeFrame(benchmark::State& state) {
    Board board(VirtualKeyboard::defaultLookMs * 1000); // stays in the middle of the change
    qsizetype i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.keyboard->setKeys(text.mid(i++ % text.size(), 1), false, std::nullopt);
        QApplication::processEvents();
        state.ResumeTiming();
        // What the 16 ms ticker does: repaint the changing caps.
        board.keyboard->repaint(board.keyboard->rect().adjusted(0, 40, 0, -40));
    }
}
BENCHMARK(BM_LookChangeFrame)->Unit(benchmark::kMicrosecond);

// A new size: geometry, label fonts and both cached pictures rebuilt, then a full frame.
static void BM_ResizeAndPaint(benchmark::State& state) {
    Board board(0);
    board.keyboard->setKeys(QStringLiteral("A"), true, std::nullopt);
    int w = 1150;
    for (auto _ : state) {
        w = w == 1150 ? 1000 : 1150;
        board.keyboard->resize(w, 220);
        board.keyboard->repaint();
    }
}
BENCHMARK(BM_ResizeAndPaint)->Unit(benchmark::kMicrosecond);
