// The whole practice screen at 1440 × 900, offscreen, with the on-screen keyboard: a typed key to
// the end of the repaint it causes (400-unit Chinese lesson, 2,000-character English article),
// the CPU it spends per second while idle mid-run, and its first frame for the article.
// Prints median and 99th percentile.
#include "engine/typing_session.h"
#include "practice/practice_screen.h"
#include "store/app_store.h"
#include "support/bench_clock.h"
#include "support/bench_support.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace keyquill;

namespace {

void keyToRepaint(test::StoreRoot& fixture, const char* name, const LessonData& lesson) {
    auto* screen = new PracticeScreen(lesson, fixture.context(), &fixture.root());
    screen->resize(fixture.root().size());
    screen->show();
    QTest::qWait(300);
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < 3000; ++i) {
        TypingSession& session = screen->session();
        if (session.finished())
            screen->restart();
        const QString key = session.nextKey().value_or(QStringLiteral("a"));
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, key);
        timer.start();
        screen->handleKey(event);
        QApplication::processEvents(); // the repaint the key asked for
        samples.push_back(timer.nsecsElapsed() / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && samples.back() > 2)
            std::printf("  slow key %d: %.2f ms (line %d)\n", i, samples.back(),
                        session.currentLineID());
    }
    std::printf(
        "key press to end of repaint, %s: median %.3f ms, p99 %.3f ms (budget 1 ms / 3 ms)\n", name,
        bench::percentile(samples, 0.5), bench::percentile(samples, 0.99));

    // Idle mid-run: only the clock refresh runs.
    if (screen->session().finished())
        screen->restart();
    QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier,
                    screen->session().nextKey().value_or(QStringLiteral("a")));
    screen->handleKey(event);
    QTest::qWait(500);
    const double perSecond = bench::idleCpuPerSecond(5000, 0);
    std::printf("idle CPU mid-run, %s: %.2f ms per second (budget 2)\n", name, perSecond);
    delete screen;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationFont();
    test::StoreRoot fixture;
    fixture.store().setSoundEnabled(false);
    fixture.root().resize(1440, 900);
    fixture.root().show();

    keyToRepaint(fixture, "400-unit Chinese lesson", bench::chineseLesson400());
    keyToRepaint(fixture, "2,000-character English article", bench::englishArticle2000());

    // First frame of the screen for the article.
    const LessonData article = bench::englishArticle2000();
    QPixmap frame(fixture.root().size());
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < 60; ++i) {
        timer.start();
        auto* screen = new PracticeScreen(article, fixture.context(), &fixture.root());
        screen->resize(fixture.root().size());
        screen->show();
        fixture.root().render(&frame);
        samples.push_back(timer.nsecsElapsed() / 1e6);
        delete screen;
        QApplication::processEvents();
    }
    std::printf("practice screen first frame, 2,000-character article: median %.2f ms, p99 %.2f ms "
                "(budget 30 ms)\n",
                bench::percentile(samples, 0.5), bench::percentile(samples, 0.99));
    return 0;
}
