// What a key makes the practice screen draw: the frames (update requests of the window) and
// the paint events with the pixels they cover, per widget class, for 100 keys of the first
// drill typed 20 ms apart (as bench_program_keys types) and 200 ms apart (a learner's pace,
// where every key's animations run to their end). Offscreen, 1180 × 740, keyboard shown.
//
// A key's CPU through the X server grows with both: each frame is a pass of the repaint
// machinery and a flush of the backing store, each painted pixel is filled once per widget
// that paints under it. bench_program_keys measures that CPU; this tells where it goes.
#include "data/catalog.h"
#include "engine/typing_session.h"
#include "practice/practice_screen.h"
#include "store/app_store.h"
#include "support/shell_fixture.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>

using namespace keyquill;

namespace {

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
    fixture.root().resize(1180, 740);
    fixture.root().show();
    typeAt(fixture, 20);
    typeAt(fixture, 200);
}
