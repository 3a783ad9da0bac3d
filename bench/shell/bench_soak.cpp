// Eight hours of use in a few minutes: the practice screen and the four game pages, opened and
// closed in turn over one store and one root, driven by a manual clock (keys right and wrong,
// pauses, restarts, other lessons and levels, other speeds, the wall clock set forward).
// The clock moves 50 ms per game step and 250 ms per practice key; the screens' own timers run
// on real time meanwhile and read the same clock.
//
// Each simulated hour is one round of the five screens (12 minutes each), and after each round,
// with no screen open, it prints the resident memory (split into the process's own and the
// pages of mapped files, mostly the fonts' outlines), the heap in use, the live QObjects and the
// timers registered; at the end, the classes of the objects that outnumber the first hour's. After
// every screen closes it counts the timers still registered against the count before the first
// screen opened (target: none more), and names their owners.
//
// Live QObjects are counted through Qt's object hooks (qtHookData: every QObject constructor
// and destructor reports the object), installed before the application exists, so the count
// is every QObject of every thread. Timers are those the main thread's event dispatcher holds
// for the live objects of that thread (QTimer, QBasicTimer and startTimer alike).
//
//   KEYQUILL_SOAK_HOURS   simulated hours (8)
//   KEYQUILL_SOAK_SEED    seed of the keys and the games' randomness (1)
//   KEYQUILL_SOAK_SAME_CONTENT=1  the same two lessons and eight levels every hour
//   KEYQUILL_SOAK_EXIT_AT_END=1   end at the last checkpoint without tearing down (for heaptrack)
#include "data/catalog.h"
#include "engine/game_engine.h"
#include "engine/mole_engine.h"
#include "engine/speed_run_engine.h"
#include "engine/tile_engine.h"
#include "engine/typing_session.h"
#include "games/game_screen.h"
#include "practice/practice_screen.h"
#include "store/app_store.h"
#include "support/live_objects.h"
#include "support/shell_fixture.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QThread>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <random>

using namespace keyquill;

namespace {

using test::countsAbove;
using test::liveObjectClasses;
using test::liveObjectCount;
using test::registeredTimers;
using test::total;

// --- memory ---

// One figure of /proc/self/status in MB: VmRSS (all resident memory), RssAnon (the process's
// own memory) or RssFile (pages of mapped files, such as the font files' glyph outlines, which
// the system can drop and read again).
double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() /
                   1024.0;
    return 0;
}

double heapMb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// --- driving ---

struct Soak {
    test::StoreRoot& fixture;
    ManualClock clock;
    std::mt19937 rng;
    qint64 simulatedMs = 0;
    qint64 keys = 0;
    qint64 steps = 0;

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    void advance(qint64 ms) {
        clock.advanceMs(ms);
        simulatedMs += ms;
    }
    // Lets the screens repaint and run what their timers and the store posted.
    void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    void press(QWidget* screen, const QString& text, Qt::Key key = Qt::Key_unknown) {
        QKeyEvent event(QEvent::KeyPress, key == Qt::Key_unknown ? 0 : key, Qt::NoModifier, text);
        if (auto* practice = qobject_cast<PracticeScreen*>(screen))
            practice->handleKey(event);
        else
            static_cast<GameScreen*>(screen)->handleKey(event);
        ++keys;
    }
    static QString wrongFor(const QString& right) {
        return right == QLatin1String("x") ? QStringLiteral("q") : QStringLiteral("x");
    }
    // A minute's rest with the run paused: the clock moves, the screen repaints now and then.
    template <class Screen> void pauseAMinute(Screen* screen) {
        screen->togglePause();
        for (int i = 0; i < 6; ++i) {
            advance(10'000);
            settle();
        }
        screen->togglePause();
    }

    // One lesson for `ms` of simulated time: a key every 250 ms, one in twelve wrong (half of
    // those taken back), a minute's pause every three, a restart halfway and after each end.
    void practice(const LessonData& lesson, qint64 ms) {
        auto* screen = new PracticeScreen(lesson, fixture.context(), &fixture.root(), clock, 120);
        screen->resize(fixture.root().size());
        screen->show();
        settle();
        bool restarted = false;
        for (qint64 t = 0, nextPause = 180'000; t < ms; t += 250) {
            TypingSession& session = screen->session();
            const std::optional<QString> next = session.nextKey();
            if (session.finished() || !next) {
                advance(3000);
                settle();
                screen->restart();
                continue;
            }
            if (t >= nextPause) {
                pauseAMinute(screen);
                t += 60'000;
                nextPause += 180'000;
            }
            if (!restarted && t >= ms / 2) {
                screen->restart();
                restarted = true;
            }
            if (chance(1.0 / 12)) {
                press(screen, wrongFor(*next));
                if (chance(0.5))
                    press(screen, QString(), Qt::Key_Backspace);
            } else {
                press(screen, *next);
            }
            advance(250);
            if (keys % 8 == 0)
                settle();
        }
        delete screen;
    }

    // The key a player aims at in `game`: the next letter of the word being typed, else the
    // first letter of a word on the board.
    static std::optional<QString> rightKey(const GameEngineBase& game) {
        const qsizetype typed = game.buffer().size();
        const auto letterOf = [&](const QString& pinyin, bool active) -> std::optional<QString> {
            if (active && typed < pinyin.size())
                return pinyin.mid(typed, 1);
            if (!active && !pinyin.isEmpty())
                return pinyin.left(1);
            return std::nullopt;
        };
        if (const auto* falling = qobject_cast<const GameEngine*>(&game)) {
            if (const FallingWord* w = falling->activeWord())
                return letterOf(w->pinyin, true);
            const FallingWord* lowest = nullptr;
            for (const FallingWord& w : falling->words())
                if (!lowest || w.y > lowest->y)
                    lowest = &w;
            return lowest ? letterOf(lowest->pinyin, false) : std::nullopt;
        }
        if (const auto* speed = qobject_cast<const SpeedRunEngine*>(&game))
            return speed->current() ? letterOf(speed->current()->pinyin, true) : std::nullopt;
        if (const auto* mole = qobject_cast<const MoleEngine*>(&game)) {
            if (const MoleWord* m = mole->activeMole())
                return letterOf(m->word.pinyin, true);
            return mole->moles().empty() ? std::nullopt
                                         : letterOf(mole->moles().front().word.pinyin, false);
        }
        if (const auto* tiles = qobject_cast<const TileEngine*>(&game)) {
            if (const GameWord* w = tiles->activeTileWord())
                return letterOf(w->pinyin, true);
            return tiles->tiles().empty() ? std::nullopt
                                          : letterOf(tiles->tiles().front().word.pinyin, false);
        }
        return std::nullopt;
    }

    // One game page for `ms` of simulated time: a step every 50 ms, a key every 200 ms (one in
    // ten wrong), a minute's pause every three, another level halfway, the set-up panel and
    // another speed at a quarter, a new run after each end.
    void game(GameKind kind, const GameLevel& first, const GameLevel& second, qint64 ms) {
        GameEnvironment env;
        env.clock = &clock;
        env.random = [this] { return std::uniform_real_distribution<double>(0, 1)(rng); };
        auto* screen = new GameScreen(kind, fixture.context(), &fixture.root(), env);
        screen->resize(fixture.root().size());
        screen->show();
        settle();
        screen->chooseLevel(first);
        screen->start();
        bool leftOnce = false, changedLevel = false;
        for (qint64 t = 0, nextPause = 180'000; t < ms; t += 50) {
            GameEngineBase& game = *screen->game();
            if (game.state() == GameState::over) {
                advance(2000);
                settle();
                screen->start();
                continue;
            }
            if (t >= nextPause && game.state() == GameState::playing) {
                pauseAMinute(screen);
                t += 60'000;
                nextPause += 180'000;
            }
            if (!leftOnce && t >= ms / 4) {
                screen->leaveRun();
                settle();
                const GameSpeed speeds[] = {GameSpeed::relaxed, GameSpeed::standard,
                                            GameSpeed::fast};
                screen->selectSpeed(speeds[steps % 3]);
                screen->start();
                leftOnce = true;
            }
            if (!changedLevel && t >= ms / 2) {
                screen->chooseLevel(second);
                screen->start();
                changedLevel = true;
            }
            advance(50);
            screen->game()->runTick();
            ++steps;
            if (steps % 4 == 0) {
                if (const std::optional<QString> right = rightKey(*screen->game()))
                    press(screen, chance(0.1) ? wrongFor(*right) : *right);
            }
            if (steps % 20 == 0)
                settle();
        }
        delete screen;
    }
};

struct Checkpoint {
    double rss = 0, anon = 0, file = 0, heap = 0;
    qsizetype objects = 0;
    int timers = 0;
    qsizetype records = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (!test::installObjectHooks())
        qFatal("this Qt has no object hooks");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationFont();
    bool ok = false;
    const int hours = std::max(1, qEnvironmentVariableIntValue("KEYQUILL_SOAK_HOURS", &ok));
    const int hoursToRun = ok ? hours : 8;
    const int seed = qEnvironmentVariableIsSet("KEYQUILL_SOAK_SEED")
                         ? qEnvironmentVariableIntValue("KEYQUILL_SOAK_SEED")
                         : 1;

    // Every hour the same lessons and levels: what still grows then is not the content the
    // caches of fonts and layouts have met for the first time.
    const bool sameContent = qEnvironmentVariableIntValue("KEYQUILL_SOAK_SAME_CONTENT") != 0;

    test::StoreRoot fixture;
    fixture.store().setSoundEnabled(false);
    fixture.root().resize(1280, 800);
    fixture.root().show();
    Soak soak{fixture, ManualClock(), std::mt19937(quint32(seed))};
    soak.settle();

    const Catalog& catalog = fixture.catalog();
    std::vector<LessonData> lessons;
    for (const LessonData& l : catalog.lessons())
        if (!l.units().empty())
            lessons.push_back(l);
    const auto& levels = catalog.levels();
    if (lessons.empty() || levels.size() < 2)
        qFatal("the shipped content has too few lessons or levels");

    fixture.store().waitForPendingWrites();
    soak.settle();
    const QMap<QString, int> baselineTimers = registeredTimers();
    std::printf("soak: %d simulated hours, seed %d; before any screen: %lld QObjects, %d timers "
                "(%s)\n",
                hoursToRun, seed, static_cast<long long>(liveObjectCount()), total(baselineTimers),
                qPrintable(countsAbove(baselineTimers, {})));

    constexpr qint64 visitMs = 12 * 60'000; // five screens an hour
    std::vector<Checkpoint> checkpoints;
    QMap<QString, int> firstHourClasses;
    int closes = 0, closesWithTimers = 0, worstExtraTimers = 0;
    QStringList timerOwners;
    QElapsedTimer wall;
    wall.start();
    std::size_t lesson = 0, level = 0;
    for (int hour = 1; hour <= hoursToRun; ++hour) {
        if (sameContent)
            lesson = level = 0;
        for (int visit = 0; visit < 5; ++visit) {
            if (visit == 0) {
                // Two lessons of six minutes: leaving one screen for another.
                soak.practice(lessons[lesson++ % lessons.size()], visitMs / 2);
                soak.settle();
                soak.practice(lessons[lesson++ % lessons.size()], visitMs / 2);
            } else {
                const GameKind kind = allGameKinds[std::size_t(visit - 1)];
                const GameLevel& first = *levels[level++ % levels.size()];
                const GameLevel& second = *levels[level++ % levels.size()];
                soak.game(kind, first, second, visitMs);
            }
            soak.settle();
            const QMap<QString, int> timers = registeredTimers();
            const int extra = total(timers) - total(baselineTimers);
            ++closes;
            if (extra > 0) {
                ++closesWithTimers;
                worstExtraTimers = std::max(worstExtraTimers, extra);
                const QString owners = countsAbove(timers, baselineTimers);
                if (!timerOwners.contains(owners))
                    timerOwners << owners;
            }
        }
        // The user sets the clock forward an hour now and then.
        if (hour % 3 == 0)
            soak.clock.jumpWallMs(3'600'000);
        fixture.store().waitForPendingWrites();
        soak.settle();
        malloc_trim(0);
        const Checkpoint c{statusMb("VmRSS:"),
                           statusMb("RssAnon:"),
                           statusMb("RssFile:"),
                           heapMb(),
                           liveObjectCount(),
                           total(registeredTimers()),
                           fixture.store().records().size()};
        checkpoints.push_back(c);
        if (hour == 1)
            firstHourClasses = liveObjectClasses();
        std::printf("hour %d (%.0f s real): RSS %.1f MB (own %.1f, mapped files %.1f), heap in use "
                    "%.1f MB, %lld QObjects, %d timers, %lld records, %lld keys, %lld game steps\n",
                    hour, wall.elapsed() / 1000.0, c.rss, c.anon, c.file, c.heap,
                    static_cast<long long>(c.objects), c.timers, static_cast<long long>(c.records),
                    static_cast<long long>(soak.keys), static_cast<long long>(soak.steps));
        std::fflush(stdout);
    }

    const Checkpoint& first = checkpoints.front();
    const Checkpoint& last = checkpoints.back();
    std::printf("RSS after the first hour %.1f MB, at the end %.1f MB: %+.1f %% (target under "
                "5 %%)\n",
                first.rss, last.rss, (last.rss - first.rss) / first.rss * 100);
    std::printf("  of which the process's own memory %.1f MB -> %.1f MB: %+.1f %%, and pages of "
                "mapped files (fonts) %.1f MB -> %.1f MB\n",
                first.anon, last.anon, (last.anon - first.anon) / first.anon * 100, first.file,
                last.file);
    std::printf("heap in use after the first hour %.1f MB, at the end %.1f MB: %+.1f %%\n",
                first.heap, last.heap, (last.heap - first.heap) / first.heap * 100);
    std::printf("live QObjects after the first hour %lld, at the end %lld: %+lld (target 0)\n",
                static_cast<long long>(first.objects), static_cast<long long>(last.objects),
                static_cast<long long>(last.objects - first.objects));
    if (const QString grown = countsAbove(liveObjectClasses(), firstHourClasses); !grown.isEmpty())
        std::printf("  more objects than after the first hour: %s\n", qPrintable(grown));
    std::printf("timers left after a screen closed: %d of %d closes left any, at most %d more "
                "than before the first screen (target 0)%s%s\n",
                closesWithTimers, closes, worstExtraTimers, timerOwners.isEmpty() ? "" : ": ",
                qPrintable(timerOwners.join(QStringLiteral("; "))));
    std::printf("%.1f simulated hours in %.0f s of real time\n", soak.simulatedMs / 3.6e6,
                wall.elapsed() / 1000.0);
    if (qEnvironmentVariableIntValue("KEYQUILL_SOAK_EXIT_AT_END") != 0) {
        // Ends without tearing anything down, so that a heap profiler lists what is still
        // held at the last checkpoint as "leaked": two runs of different lengths, compared,
        // show what grows.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}
