// A screen the learner merely looks at runs no timer: home, statistics, settings, a drill ready
// for its first key and a paused drill. Every timer the main thread holds is counted (QTimer,
// QBasicTimer, startTimer, animations), whichever object owns it, once the screen's transitions
// are over; only those the root had before the shell existed are allowed, and Qt's own caches:
// the font and pixmap caches expire their entries on slow timers (every 10 s to 5 min, and
// every 30 s) once they hold enough, in any Qt program.
#include "practice/practice_screen.h"
#include "shell/root_shell.h"
#include "support/live_objects.h"
#include "support/shell_fixture.h"
#include "ui/keyboard_focus.h"

#include <QAbstractAnimation>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

constexpr QSize windowSize(1180, 780);

// Animations register their timer with the animation driver, which the count sees too;
// waiting for them keeps a finishing cross-fade from counting as an idle timer.
bool anyAnimationRunning() {
    for (QAbstractAnimation* a : test::liveObjectsOf<QAbstractAnimation>())
        if (a->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

} // namespace

class TestIdleTimers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(test::installObjectHooks(), "this Qt has no object hooks");
        test::shippedCatalog();
    }

    void idleScreenRunsNoTimer_data() {
        QTest::addColumn<AppRoute>("route");
        QTest::addColumn<QString>("keys"); // typed, then Esc pauses the drill
        QTest::newRow("home") << AppRoute(HomeRoute{}) << QString();
        QTest::newRow("statistics") << AppRoute(StatsRoute{}) << QString();
        QTest::newRow("settings") << AppRoute(SettingsRoute{}) << QString();
        const AppRoute drill = PracticeRoute{PracticeMode::keyboard, QStringLiteral("kb-home")};
        QTest::newRow("practice ready") << drill << QString();
        // A wrong key among them: its flash must be over by the time the drill is paused.
        QTest::newRow("practice paused") << drill << QStringLiteral("asdq");
    }

    void idleScreenRunsNoTimer() {
        QFETCH(AppRoute, route);
        QFETCH(QString, keys);
        test::StoreRoot fixture;
        QWidget& root = fixture.root();
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        root.resize(windowSize);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QTest::qWait(50);
        const QMap<QString, int> baseline = test::registeredTimers();

        auto* shell = new RootShell(fixture.context(), &root);
        layout->addWidget(shell);
        shell->navigate(route);
        const auto settle = [] {
            QTRY_VERIFY_WITH_TIMEOUT(!anyAnimationRunning(), 10000);
            QTest::qWait(300); // what a transition's end posted, a key's highlight
        };
        settle();
        if (!keys.isEmpty()) {
            auto* screen = qobject_cast<PracticeScreen*>(shell->content());
            QVERIFY(screen);
            QTest::keyClicks(screen->keyboardFocus(), keys);
            QTest::keyClick(screen->keyboardFocus(), Qt::Key_Escape);
            settle();
        }
        QMap<QString, int> now = test::registeredTimers();
        // The font cache is a plain QObject without a parent; the pixmap cache has a class.
        now.remove(QStringLiteral("QObject"));
        now.remove(QStringLiteral("QPMCache"));
        QVERIFY2(test::total(now) <= test::total(baseline),
                 qPrintable(QStringLiteral("timers running: ") + test::countsAbove(now, baseline)));
    }
};

QTEST_MAIN(TestIdleTimers)
#include "tst_idle_timers.moc"
