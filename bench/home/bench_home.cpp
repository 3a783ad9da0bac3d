// The home screen and the mode picker: navigating to them (making the screen and painting its
// first frame), repainting them, and re-reading the store after a change, with no records and
// with 50,000.
#include "home/home_screen.h"
#include "practice/picker_screen.h"
#include "shell/root_shell.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace keyquill;

namespace {

// A data folder whose records file holds `count` records of every mode, newest first.
void writeRecords(const QString& root, int count) {
    const QString folder = root + QStringLiteral("/KeyQuill");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/records.json"));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the records");
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    static const char* modes[] = {"keyboard", "words", "articles", "chinese", "free", "game"};
    QByteArray out = "[\n";
    for (int i = 0; i < count; ++i) {
        const DateTime date = DateTime::fromMicros(now - qint64(i) * 600'000'000);
        const char* mode = modes[i % 6];
        out +=
            QStringLiteral(
                R"(  {"id": "%1", "date": "%2", "mode": "%3", "lessonID": "lesson-%4", "lessonTitle": "课程 %4", )"
                R"("speed": %5, "accuracy": %6, "duration": 120.0, "characters": 200, "errors": 3, "score": %7})")
                .arg(now - i)
                .arg(date.toIsoString(), QString::fromLatin1(mode))
                .arg(i % 40)
                .arg(40 + i % 150)
                .arg(80 + i % 21)
                .arg(i % 6 == 5 ? QString::number(i % 900) : QStringLiteral("null"))
                .toUtf8();
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += "]\n";
    file.write(out);
}

// The application root over a store loaded from a folder with `count` records, and its shell.
struct Shell {
    test::StoreRoot fixture;
    QWidget& root;
    AppStore& store;
    RootShell* shell = nullptr;

    explicit Shell(int count)
        : fixture([count](const QString& dataRoot) { writeRecords(dataRoot, count); })
        , root(fixture.root())
        , store(fixture.store()) {
        if (store.records().size() != count)
            qFatal("loaded %lld records of %d", qlonglong(store.records().size()), count);
        shell = new RootShell(fixture.context(), &root);
        (new QVBoxLayout(&root))->addWidget(shell);
        root.resize(1280, 800);
        root.show();
        QApplication::processEvents();
    }
};

// Navigating to `route` from a light page: the new screen is made and its first frame painted.
void navigateTo(benchmark::State& state, const AppRoute& route) {
    Shell s(int(state.range(0)));
    QPixmap frame(s.root.size());
    for (auto _ : state) {
        state.PauseTiming();
        s.shell->navigate(FreeTypingRoute{});
        s.root.render(&frame);
        // Outside a running event loop the old screens' deferred deletions wait for an
        // explicit flush; left alone they pile up under the new screen and are painted too.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        s.shell->navigate(route);
        s.root.render(&frame);
    }
}

void BM_NavigateHome(benchmark::State& state) {
    navigateTo(state, HomeRoute{});
}
void BM_NavigateWordsPicker(benchmark::State& state) {
    navigateTo(state, PickerRoute{PracticeMode::words});
}

// The screen alone, without the shell's cross-fade: made, laid out and painted once, at the
// size the shell gives it in a 1280 × 800 window.
void firstFrame(benchmark::State& state, const std::function<QWidget*(Shell&, QWidget*)>& make) {
    Shell s(int(state.range(0)));
    const QSize size = s.shell->content()->size();
    QPixmap frame(size);
    for (auto _ : state) {
        QWidget* screen = make(s, &s.root);
        screen->resize(size);
        screen->render(&frame);
        state.PauseTiming();
        delete screen;
        state.ResumeTiming();
    }
}

void BM_HomeFirstFrame(benchmark::State& state) {
    firstFrame(state, [](Shell& s, QWidget* parent) {
        return new HomeScreen(s.fixture.context(), parent);
    });
}
void BM_KeyboardPickerFirstFrame(benchmark::State& state) {
    firstFrame(state, [](Shell& s, QWidget* parent) {
        return new PickerScreen(PracticeMode::keyboard, s.fixture.context(), parent);
    });
}

// A repaint of the home page, as a hover or a theme change asks for.
void BM_RepaintHome(benchmark::State& state) {
    Shell s(int(state.range(0)));
    s.shell->navigate(HomeRoute{});
    QPixmap frame(s.root.size());
    s.root.render(&frame);
    for (auto _ : state)
        s.shell->content()->render(&frame);
}

// The home screen re-reading the store after a change that leaves the records alone.
void BM_RefreshHome(benchmark::State& state) {
    Shell s(int(state.range(0)));
    s.shell->navigate(HomeRoute{});
    auto* home = dynamic_cast<HomeScreen*>(s.shell->content());
    if (!home)
        qFatal("the shell shows no home screen");
    for (auto _ : state)
        home->refresh();
}

} // namespace

BENCHMARK(BM_NavigateHome)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavigateWordsPicker)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeFirstFrame)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyboardPickerFirstFrame)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintHome)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshHome)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);
