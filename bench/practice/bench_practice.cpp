// The whole practice screen at 1440 × 900, offscreen, with the on-screen keyboard: a typed key to
// the end of the repaint it causes (400-unit Chinese lesson, 2,000-character English article),
// the CPU it spends per second while idle mid-run, and its first frame for the article.
// Prints median and 99th percentile. Then what a key makes the screen draw: the frames (update
// requests of the window) and the paint events with the pixels they cover, per widget class,
// for 100 keys of the first drill typed 20 ms apart (as bench_program_keys types) and 200 ms
// apart (a learner's pace, where every key's animations run to their end). A key's CPU through
// the X server grows with both: each frame is a pass of the repaint machinery and a flush of the
// backing store, each painted pixel is filled once per widget that paints under it.
#include "data/catalog.h"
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
#include <QPaintEvent>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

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

// Counts the window's frames and every widget's paint events while it is installed.
class PaintCounter final : public QObject {
public:
    struct Paints {
        long events = 0;
        double pixels = 0;
    };
    std::map<std::string, Paints> byClass;
    long frames = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Paints& paints = byClass[object->metaObject()->className()];
            ++paints.events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                paints.pixels += double(r.width()) * r.height();
        } else if (event->type() == QEvent::UpdateRequest) {
            ++frames;
        }
        return false;
    }
};

void typeAt(test::StoreRoot& fixture, int intervalMs) {
    const LessonData lesson = fixture.context().catalog.lessonsFor(PracticeMode::keyboard).front();
    auto* screen = new PracticeScreen(lesson, fixture.context(), &fixture.root());
    screen->resize(fixture.root().size());
    screen->show();
    QTest::qWait(500);
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    constexpr int keys = 100;
    for (int i = 0; i < keys; ++i) {
        TypingSession& session = screen->session();
        if (session.finished())
            screen->restart();
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier,
                        session.nextKey().value_or(QStringLiteral("a")));
        screen->handleKey(event);
        QTest::qWait(intervalMs);
    }
    QTest::qWait(400); // the last key's animations end
    qApp->removeEventFilter(&counter);

    double pixels = 0;
    for (const auto& [name, paints] : counter.byClass)
        pixels += paints.pixels;
    std::printf("%d keys %d ms apart: %.2f frames per key, %.0f painted pixels per key\n", keys,
                intervalMs, double(counter.frames) / keys, pixels / keys);
    for (const auto& [name, paints] : counter.byClass)
        std::printf("  %-28s %6.2f paints %9.0f pixels per key\n", name.c_str(),
                    double(paints.events) / keys, paints.pixels / keys);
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

    // Frames and painted pixels per key, at the size bench_program_keys opens the window.
    fixture.root().resize(1180, 740);
    typeAt(fixture, 20);
    typeAt(fixture, 200);
    return 0;
}
