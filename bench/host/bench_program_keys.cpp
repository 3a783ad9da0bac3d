// The real program in a virtual X display of its own, driven through the X server as a learner
// drives it: the CPU KeyQuill and Xvfb spend per key over 200 keys of the first drill, typed
// with XTest (xdotool) at 20 ms intervals, and the CPU each spends per second while the program
// sits idle on home, statistics, settings, a drill ready to start and a paused drill.
//
// Both processes' CPU is read from /proc (every thread), so a key's cost counts all of it:
// event delivery, the repaint, the backing-store flush through the server, sounds. The
// in-process key benchmarks (bench_practice, bench_typing_text_view) time the repaint alone.
//
// Each round also types the same keys into bench_keys_floor, a bare Qt window that repaints one
// box per key: what any Qt Widgets program spends on a key here, read in the same run, since this
// machine's speed moves by a third from one minute to the next.
//
//   bench_program_keys [rounds] [program] [--vs other] [--keys-only]
//     prints medians over the rounds (3), each a fresh program (this build's KeyQuill, or
//     `program`). With --vs, the rounds of `program` and `other` alternate on the same machine
//     and both are printed with their ratio; --keys-only skips the idle readings.
#include "data/catalog.h"
#include "services/plugin_registry.h"
#include "shell/root_shell.h"
#include "shell/sidebar.h"
#include "support/offscreen_root_view.h"
#include "support/process_figures.h"
#include "support/program_window.h"
#include "support/shell_fixture.h"
#include "ui/components.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

using namespace keyquill;

namespace {

constexpr QSize windowSize(1180, 780); // the host window's initial size
constexpr int keyCount = 200;
constexpr int records = 300;

// Where to click, read from the same root view laid out offscreen at the window's size over a
// data folder like the program's.
struct Points {
    QPoint start, home, stats, settings;
};

std::optional<Points> locate() {
    const PluginRegistry host; // no audio, URL launcher or user-data host
    QWidget window;
    RootShell* shell = test::showRootViewOffscreen(window, host, windowSize);
    if (!shell)
        return std::nullopt;
    const auto centre = [&window](QWidget* w) { return w->mapTo(&window, w->rect().center()); };
    Points points;
    bool found = false;
    for (ClickableWidget* b : window.findChildren<ClickableWidget*>())
        if (b->accessibleName() == QStringLiteral("开始练习") && b->isVisible()) {
            points.start = centre(b);
            found = true;
        }
    SidebarItem* home = shell->sidebar()->item(QStringLiteral("首页"));
    SidebarItem* stats = shell->sidebar()->item(QStringLiteral("成绩统计"));
    SidebarItem* settings = shell->sidebar()->item(QStringLiteral("设置"));
    if (!found || !home || !stats || !settings)
        return std::nullopt;
    points.home = centre(home);
    points.stats = centre(stats);
    points.settings = centre(settings);
    return points;
}

// The first 200 keys of the first drill: one short of its end, so the drill stays open.
QString drillKeys() {
    const auto lesson =
        test::shippedCatalog()->baseLesson(PracticeMode::keyboard, QStringLiteral("kb-home"));
    QString keys;
    if (lesson)
        for (const PracticeUnit& u : lesson->units())
            if (u.req && keys.size() < keyCount)
                keys += *u.req;
    return keys;
}

struct Cpu {
    double program = 0, server = 0;
};

// One reading of both processes' threads.
struct Times {
    bench::ThreadTimes program, server;
};

struct Round {
    Cpu perKey;
    std::map<QString, Cpu> idlePerSecond; // by screen
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

class Bench {
public:
    Bench(const Points& points, QString keys, QString dataTemplate, bool keysOnly)
        : points_(points)
        , keys_(std::move(keys))
        , dataTemplate_(std::move(dataTemplate))
        , keysOnly_(keysOnly) {}

    // `floor`: the bare window, which has no screens to open; only its keys are read.
    std::optional<Round> runOnce(const QString& programPath, bool floor = false) {
        test::VirtualDisplay xvfb;
        if (xvfb.start(QStringLiteral("1440x900x24")).isEmpty())
            return fail("Xvfb does not start");
        QTemporaryDir data, runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        QDir().mkpath(data.path() + QStringLiteral("/KeyQuill"));
        QFile::copy(dataTemplate_ + QStringLiteral("/KeyQuill/records.json"),
                    data.path() + QStringLiteral("/KeyQuill/records.json"));
        test::ProgramWindow program;
        program.setErrorFile(QProcess::nullDevice());
        const QString error = program.start(xvfb, programPath, data.path(), runtime.path(), 20000);
        if (!error.isEmpty())
            return fail(qPrintable(error));
        program_ = &program;
        pids_ = {pid_t(program.pid()), pid_t(xvfb.pid())};
        origin_ = program.origin();
        if (!floor && !QTest::qWaitFor([&] { return homeShows(); }, 30000))
            return fail("the home screen did not show");

        Round round;
        QThread::msleep(1500); // what the start-up left for after the first frame
        const bool keysOnly = keysOnly_ || floor;
        if (!keysOnly) {
            round.idlePerSecond[QStringLiteral("home")] = idle();
            click(points_.stats);
            round.idlePerSecond[QStringLiteral("statistics")] = idle();
            click(points_.settings);
            round.idlePerSecond[QStringLiteral("settings")] = idle();
            click(points_.home);
        }
        if (!floor)
            click(points_.start);
        if (!keysOnly)
            round.idlePerSecond[QStringLiteral("practice ready")] = idle();
        else
            QThread::msleep(1000);

        program.xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), program.window()});
        const Times before = times();
        program.xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), keys_},
            60000);
        QThread::msleep(300); // the last key's repaint
        const Cpu used = between(before, times());
        round.perKey = {used.program / double(keys_.size()), used.server / double(keys_.size())};

        program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        if (!keysOnly)
            round.idlePerSecond[QStringLiteral("practice paused")] = idle();
        program_ = nullptr;
        return round;
    }

private:
    std::optional<Round> fail(const char* why) {
        std::fprintf(stderr, "bench_program_keys: %s\n", why);
        program_ = nullptr;
        return std::nullopt;
    }

    Times times() const {
        return {bench::threadCpuMs(pids_.first), bench::threadCpuMs(pids_.second)};
    }

    static Cpu between(const Times& before, const Times& after) {
        return {bench::cpuBetween(before.program, after.program),
                bench::cpuBetween(before.server, after.server)};
    }

    // CPU per second over 3 s, after 2 s for what the last step started (a cross-fade, a
    // screen built on first use).
    Cpu idle() const {
        QThread::msleep(2000);
        const Times before = times();
        QThread::msleep(3000);
        const Cpu used = between(before, times());
        return {used.program / 3.0, used.server / 3.0};
    }

    void click(QPoint at) const {
        program_->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(origin_.x() + at.x()),
                           QString::number(origin_.y() + at.y()), QStringLiteral("click"),
                           QStringLiteral("1")});
        // Away from the controls, so that no hover stays on what is measured next.
        program_->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(origin_.x() + windowSize.width() - 4),
                           QString::number(origin_.y() + windowSize.height() - 4)});
        QThread::msleep(RootShell::crossFadeMs + 500);
    }

    // The home screen is up once the hero's blue shows above its button.
    bool homeShows() const {
        const QString pixel = test::runTool(
            QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
             QStringLiteral("1x1+%1+%2")
                 .arg(origin_.x() + points_.start.x())
                 .arg(origin_.y() + points_.start.y() - 40),
             QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("txt:-")},
            program_->env(), 5000);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\((\\d+),(\\d+),(\\d+)"))
                .match(pixel.section(QLatin1Char('\n'), 1));
        return m.hasMatch() && m.captured(3).toInt() > 180 && m.captured(1).toInt() < 160;
    }

    Points points_;
    QString keys_;
    QString dataTemplate_;
    bool keysOnly_ = false;
    test::ProgramWindow* program_ = nullptr;
    std::pair<pid_t, pid_t> pids_;
    QPoint origin_;
};

void goal(const char* what, double value, double bound) {
    std::printf("  %-44s %7.3f  goal <= %.2f  %s\n", what, value, bound,
                value < 0        ? "not measured"
                : value <= bound ? "met"
                                 : "NOT MET");
}

// The medians of a program's rounds, per key and idle.
struct Medians {
    Cpu perKey;
    std::map<QString, Cpu> idlePerSecond;
};

Medians medians(const std::vector<Round>& done) {
    Medians m;
    std::vector<double> program, server;
    for (const Round& r : done) {
        program.push_back(r.perKey.program);
        server.push_back(r.perKey.server);
    }
    m.perKey = {median(program), median(server)};
    for (const auto& [screen, ignored] : done.front().idlePerSecond) {
        std::vector<double> p, s;
        for (const Round& r : done) {
            p.push_back(r.idlePerSecond.at(screen).program);
            s.push_back(r.idlePerSecond.at(screen).server);
        }
        m.idlePerSecond[screen] = {median(p), median(s)};
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    // The locator lays the root view out offscreen; the program itself goes to the Xvfb.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keysOnly = args.removeAll(QStringLiteral("--keys-only")) > 0;
    QString other;
    if (const qsizetype vs = args.indexOf(QStringLiteral("--vs")); vs >= 0) {
        other = args.value(vs + 1);
        args.remove(vs, std::min<qsizetype>(2, args.size() - vs));
        if (other.isEmpty()) {
            std::printf("bench_program_keys: --vs needs a program\n");
            return 1;
        }
    }
    const int rounds = !args.isEmpty() ? std::max(1, args[0].toInt()) : 3;
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("bench_program_keys: %s is not installed\n", tool);
            return 1;
        }
    // A returning user with a few weeks of records; the locator reads a copy of the same.
    QTemporaryDir dataTemplate, locatorData;
    bench::writeRecordsFile(dataTemplate.path().toStdString() + "/KeyQuill", records);
    bench::writeRecordsFile(locatorData.path().toStdString() + "/KeyQuill", records);
    qputenv("XDG_DATA_HOME", locatorData.path().toLocal8Bit());
    const std::optional<Points> points = locate();
    const QString keys = drillKeys();
    if (!points || keys.size() != keyCount) {
        std::printf("bench_program_keys: the home screen or the first drill is not as expected\n");
        return 1;
    }

    const QString programPath =
        args.size() > 1 ? args[1] : QStringLiteral(KEYQUILL_BINARY_DIR "/bin/KeyQuill");
    const QString floorPath = QStringLiteral(KEYQUILL_BINARY_DIR "/bin/bench_keys_floor");
    Bench bench(*points, keys, dataTemplate.path(), keysOnly);
    std::vector<Round> done, doneOther, doneFloor;
    for (int i = 0; i < rounds; ++i) {
        if (std::optional<Round> r = bench.runOnce(programPath))
            done.push_back(*r);
        if (!other.isEmpty())
            if (std::optional<Round> r = bench.runOnce(other))
                doneOther.push_back(*r);
        if (std::optional<Round> r = bench.runOnce(floorPath, true))
            doneFloor.push_back(*r);
    }
    if (done.empty() || doneFloor.empty() || (!other.isEmpty() && doneOther.empty()))
        return 1;

    const Medians m = medians(done);
    std::printf("%d keys of the first drill through Xvfb at 20 ms intervals, %zu rounds: "
                "KeyQuill %.3f ms CPU per key, Xvfb %.3f ms CPU per key (medians)\n",
                keyCount, done.size(), m.perKey.program, m.perKey.server);
    const Medians f = medians(doneFloor);
    std::printf("bare Qt window, repainting one box per key, %zu rounds alternating with the "
                "above: %.3f ms CPU per key, Xvfb %.3f ms CPU per key; KeyQuill is %.2fx its "
                "CPU, Xvfb %.2fx\n",
                doneFloor.size(), f.perKey.program, f.perKey.server,
                m.perKey.program / f.perKey.program, m.perKey.server / f.perKey.server);
    if (!other.isEmpty()) {
        const Medians o = medians(doneOther);
        std::printf("%s, %zu rounds alternating with the above: %.3f ms CPU per key (%.2fx), "
                    "Xvfb %.3f ms CPU per key (%.2fx)\n",
                    qPrintable(other), doneOther.size(), o.perKey.program,
                    o.perKey.program / m.perKey.program, o.perKey.server,
                    o.perKey.server / m.perKey.server);
    }
    const auto eachRound = [](const char* which, const std::vector<Round>& rounds) {
        std::printf("  %s, each round:", which);
        for (const Round& r : rounds)
            std::printf(" %.3f/%.3f", r.perKey.program, r.perKey.server);
        std::printf(" ms per key (KeyQuill/Xvfb)\n");
    };
    eachRound("KeyQuill", done);
    if (!other.isEmpty())
        eachRound("the other", doneOther);
    eachRound("bare window", doneFloor);
    for (const auto& [screen, figures] : m.idlePerSecond)
        std::printf("idle on %-16s KeyQuill %.3f ms CPU/s, Xvfb %.3f ms CPU/s\n",
                    qPrintable(screen), figures.program, figures.server);
    std::printf("goals:\n");
    goal("KeyQuill CPU per key (ms)", m.perKey.program, 0.6);
    goal("Xvfb CPU per key (ms)", m.perKey.server, 0.5);
    for (const auto& [screen, figures] : m.idlePerSecond)
        goal(qPrintable(QStringLiteral("KeyQuill idle CPU on %1 (ms/s)").arg(screen)),
             figures.program, 0.5);
    return 0;
}
