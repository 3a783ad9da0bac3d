// The main of the widget benchmarks: an offscreen application (unless a platform is asked for)
// with the interface font and no palette animation, then Google Benchmark.
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keyquill::installApplicationFont();
    keyquill::AppTheme::instance().setAnimated(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
