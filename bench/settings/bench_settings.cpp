// The settings screen: building it with its first frame, and one step of the interface text
// size as the slider is dragged (store, theme, relayout of every widget, the next frame).
#include "settings/settings_screen.h"
#include "settings/text_scale_slider.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/theme_change.h"

#include <QApplication>
#include <QPixmap>
#include <QSlider>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace keyquill;

namespace {
void addRecords(AppStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        PracticeRecord r;
        r.id = QString::number(1'700'000'000'000'000LL + i);
        r.date = DateTime::fromMicros(1'700'000'000'000'000LL + i * 1'000'000LL);
        store.addRecord(r);
    }
}
} // namespace

static void BM_SettingsFirstFrame(benchmark::State& state) {
    test::StoreRoot fixture;
    addRecords(fixture.store(), 1000);

    auto* layout = new QVBoxLayout(&fixture.root());
    fixture.root().resize(1280, 800);
    fixture.root().show();
    QPixmap frame(fixture.root().size());
    for (auto _ : state) {
        auto* screen = new SettingsScreen(fixture.context(), &fixture.root());
        layout->addWidget(screen);
        screen->show(); // a widget added to a shown parent would only show on the next loop turn
        layout->activate();
        fixture.root().render(&frame);
        state.PauseTiming();
        delete screen;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsFirstFrame)->Unit(benchmark::kMillisecond);

static void BM_TextSizeStep(benchmark::State& state) {
    test::StoreRoot fixture;
    auto* screen = new SettingsScreen(fixture.context(), &fixture.root());
    (new QVBoxLayout(&fixture.root()))->addWidget(screen);
    AppStore& store = fixture.store();
    // What the application root does on every change of the store.
    QObject::connect(&store, &AppStore::changed, &fixture.root(),
                     [&] { applyAppearance(fixture.theme(), store, &fixture.root()); });
    fixture.root().resize(1280, 800);
    fixture.root().show();
    QApplication::processEvents();
    QSlider* slider = screen->textScaleSlider()->slider();
    QPixmap frame(fixture.root().size());
    int step = 1;
    for (auto _ : state) {
        if (slider->value() == slider->maximum() || slider->value() == slider->minimum())
            step = -step;
        slider->setValue(slider->value() + step); // saves, rescales
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        fixture.root().render(&frame);
    }
    store.waitForPendingWrites();
}
BENCHMARK(BM_TextSizeStep)->Unit(benchmark::kMillisecond);
