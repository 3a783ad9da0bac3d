// The falling-words page at 1440 × 900, offscreen, over the shipped content: a typed key to the
// end of the repaint it causes, the CPU of the whole process during a 20 s run at the ticker's
// 60 frames a second (a steady player typing the lowest word), and the timers and idle CPU of
// the paused, finished and set-up states. Prints medians, the 99th percentile and CPU time.
#include "data/catalog.h"
#include "engine/game_engine.h"
#include "games/game_screen.h"
#include "store/app_store.h"
#include "support/bench_clock.h"
#include "support/bench_support.h"
#include "support/shell_fixture.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace keyquill;

namespace {

// The next letter a player types: the next one of the word aimed at, else the first of the
// lowest word on the board.
std::optional<QString> nextLetter(const GameEngine& game) {
    if (const FallingWord* active = game.activeWord()) {
        const qsizetype typed = game.buffer().size();
        if (typed < active->pinyin.size())
            return active->pinyin.mid(typed, 1);
    }
    const FallingWord* lowest = nullptr;
    for (const FallingWord& w : game.words())
        if (!lowest || w.y > lowest->y)
            lowest = &w;
    if (!lowest || lowest->pinyin.isEmpty())
        return std::nullopt;
    return lowest->pinyin.left(1);
}

int activeTimers(const QObject& root) {
    int n = 0;
    for (const QTimer* t : root.findChildren<QTimer*>())
        n += t->isActive();
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationFont();
    test::StoreRoot fixture;
    fixture.root().resize(1440, 900);
    fixture.root().show();

    auto* screen = new GameScreen(GameKind::falling, fixture.context(), &fixture.root());
    screen->resize(fixture.root().size());
    screen->show();
    auto& game = static_cast<GameEngine&>(*screen->game());
    bench::runFor(300);

    // A key to the end of its repaint, in a run with words on the board.
    screen->start();
    std::vector<double> samples;
    std::vector<double> cpuSamples; // unlike the wall time, not stretched by other processes
    QElapsedTimer timer;
    while (samples.size() < 400) {
        if (game.state() != GameState::playing)
            screen->start();
        bench::runFor(40); // the board moves on between keys, as in play
        const std::optional<QString> letter = nextLetter(game);
        if (!letter)
            continue;
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, *letter);
        const double cpuStart = bench::threadCpuMs();
        timer.start();
        screen->handleKey(event);
        QApplication::processEvents(); // the repaint the key asked for
        samples.push_back(timer.nsecsElapsed() / 1e6);
        cpuSamples.push_back(bench::threadCpuMs() - cpuStart);
    }
    std::printf("falling words, key press to end of repaint: median %.3f ms, p99 %.3f ms "
                "(budget 1 ms / 3 ms); CPU of the UI thread: median %.3f ms, p99 %.3f ms\n",
                bench::percentile(samples, 0.5), bench::percentile(samples, 0.99),
                bench::percentile(cpuSamples, 0.5), bench::percentile(cpuSamples, 0.99));

    // 20 s of play: the ticker at 60 frames a second, a key every 150 ms.
    screen->start();
    QTimer player;
    player.setInterval(150);
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (game.state() != GameState::playing) {
            screen->start();
            return;
        }
        if (const std::optional<QString> letter = nextLetter(game)) {
            QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, *letter);
            screen->handleKey(event);
        }
    });
    player.start();
    const double cpuBefore = bench::cpuMs();
    QElapsedTimer wall;
    wall.start();
    bench::runFor(20000);
    player.stop();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = bench::cpuMs() - cpuBefore;
    std::printf("falling words, 20 s run: %.1f ms CPU in %.1f s, %.1f %% of one core (budget "
                "10 %%), %d words cleared\n",
                cpu, seconds, cpu / seconds / 10, game.hits());

    // No timer and no CPU while nothing moves.
    const auto idle = [&](const char* state) {
        std::printf("%s: %d timers running, idle CPU %.2f ms per second (budget 0 timers)\n", state,
                    activeTimers(fixture.root()) + game.tickerTimerActive(),
                    bench::idleCpuPerSecond(3000));
    };
    if (game.state() != GameState::playing)
        screen->start();
    screen->togglePause();
    idle("paused");
    screen->leaveRun();
    idle("set-up");
    screen->start();
    while (game.state() == GameState::playing)
        bench::runFor(500); // words reach the bottom untouched until the lives run out
    bench::runFor(1000);    // the last burst fades
    idle("finished");
    delete screen;
    return 0;
}
