// A route change of the application shell: making the new screen and painting its first frame.
#include "shell/root_shell.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace keyquill;

static void BM_RouteChange(benchmark::State& state) {
    test::StoreRoot fixture;
    auto* shell = new RootShell(fixture.context(), &fixture.root());
    (new QVBoxLayout(&fixture.root()))->addWidget(shell);
    fixture.root().resize(1280, 800);
    fixture.root().show();
    QApplication::processEvents();
    const AppRoute routes[] = {HomeRoute{}, StatsRoute{}, PickerRoute{PracticeMode::words},
                               SettingsRoute{}};
    QPixmap frame(fixture.root().size());
    size_t i = 0;
    for (auto _ : state) {
        shell->navigate(routes[i++ % std::size(routes)]);
        fixture.root().render(&frame); // the first frame of the new route
        state.PauseTiming();
        QApplication::processEvents();
        // processEvents leaves deferred deletions alone: without this the old screens pile up
        // under the new one and every frame paints them all.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RouteChange)->Unit(benchmark::kMillisecond);
