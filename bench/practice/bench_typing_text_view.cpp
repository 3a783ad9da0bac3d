// The typing text view on a long lesson: one typed key to the end of the repaint it causes
// (a 400-unit Chinese lesson and a 2,000-character English article, 1440 wide), and the
// view's first frame for the article. Prints the median and the 99th percentile.
#include "engine/typing_session.h"
#include "practice/typing_text_view.h"
#include "support/bench_support.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace keyquill;

namespace {

LessonData chineseLesson() {
    return bench::chineseLesson400();
}
LessonData englishArticle() {
    return bench::englishArticle2000();
}

struct Page {
    QWidget root;
    TypingTextView* view;
    explicit Page(TypingSession& session) {
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(24, 24, 24, 24);
        view = new TypingTextView(session, &root);
        layout->addWidget(view);
        root.resize(1440, 900);
        root.show();
        QApplication::processEvents();
    }
};

// CPU time of this thread: the work a key causes, without the wait for the window's next
// frame tick (and without the other processes of a busy machine).
double threadMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Ends an event loop once the view has painted.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget* view, QEventLoop* loop)
        : loop_(loop) {
        view->installEventFilter(this);
        for (QWidget* child : view->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
            loop_->quit(); // takes effect once this paint is done
        }
        return false;
    }

private:
    QEventLoop* loop_;
};

void typeAndRepaint(benchmark::State& state, const LessonData& lesson) {
    TypingSession session(lesson);
    Page page(session);
    QEventLoop loop;
    PaintWatch watch(page.view, &loop);
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(200);
    QObject::connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::vector<double> samples, repaintSamples;
    int repaints = 0;
    for (auto _ : state) {
        if (session.finished()) {
            session.restart();
            QApplication::processEvents();
        }
        const QString key = *session.nextKey();
        watch.painted = false;
        const int index = session.index();
        const bool flash = session.errorFlash();
        const double start = threadMicros();
        session.input(key);
        // Only a key that moves to another unit (or flashes) changes what is on screen.
        if (session.index() != index || session.errorFlash() != flash) {
            idle.start(); // a guard: the repaint comes at the window's next frame tick
            loop.exec();
            idle.stop();
        }
        const double us = threadMicros() - start;
        repaints += watch.painted;
        samples.push_back(us);
        if (watch.painted)
            repaintSamples.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["median_us"] = bench::percentile(samples, 0.5);
    state.counters["p99_us"] = bench::percentile(samples, 0.99);
    state.counters["repaints"] = repaints;
    // The same over the keys that repainted something.
    state.counters["repaint_median_us"] = bench::percentile(repaintSamples, 0.5);
    state.counters["repaint_p99_us"] = bench::percentile(repaintSamples, 0.99);
}

void BM_KeyRepaintChinese400(benchmark::State& state) {
    typeAndRepaint(state, chineseLesson());
}
void BM_KeyRepaintEnglish2000(benchmark::State& state) {
    typeAndRepaint(state, englishArticle());
}

void BM_FirstFrameEnglish2000(benchmark::State& state) {
    const LessonData lesson = englishArticle();
    QWidget root;
    root.resize(1440, 900);
    root.show();
    QApplication::processEvents();
    QPixmap frame(root.size());
    std::vector<double> samples;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        TypingSession session(lesson);
        auto* view = new TypingTextView(session, &root);
        view->setGeometry(24, 24, 1392, 852);
        view->show();
        root.render(&frame);
        const double us = timer.nsecsElapsed() / 1000.0;
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        delete view;
    }
    state.counters["median_us"] = bench::percentile(samples, 0.5);
    state.counters["p99_us"] = bench::percentile(samples, 0.99);
}

} // namespace

BENCHMARK(BM_KeyRepaintChinese400)
    ->UseManualTime()
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyRepaintEnglish2000)
    ->UseManualTime()
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameEnglish2000)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
