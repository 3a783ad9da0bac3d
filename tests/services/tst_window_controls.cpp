/*
 * Drives WindowControls through whatever window it finds for itself, as the tests never hand it
 * one, and reads the outcome from its state, its log lines and the QWindow's flags and states.
 * Binding and hiding the chrome are separate steps: with no window yet, initialize binds at once
 * and the chrome goes on a later retry. Each test sets the harness variable before it builds the
 * controls. The log object has to outlive them, because the options callback writes into it.
 */
#include "services/window_controls.h"
#include "services/window_resizer.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

struct Lines {
    QStringList lines;
    WindowControls::Options options(std::chrono::milliseconds retry = 10ms) {
        // The callback captures this, so the tests declare their Lines before the controls; locals
        // are destroyed in reverse order, and the controls go first.
        return {retry, [this](const QString& line) { lines << line; }};
    }
};

// Turns the test-harness variable off for the scope of one test and restores it afterwards.
class HarnessVariable {
public:
    explicit HarnessVariable(const QByteArray& value)
        : previous_(qgetenv(WindowControls::testHarnessVariable)) {
        // Null and empty differ here: QByteArray{} is null and removes the variable, while an
        // empty but non-null value would leave it set to nothing.
        if (value.isNull())
            qunsetenv(WindowControls::testHarnessVariable);
        else
            qputenv(WindowControls::testHarnessVariable, value);
    }
    ~HarnessVariable() { qputenv(WindowControls::testHarnessVariable, previous_); }

private:
    QByteArray previous_;
};

std::unique_ptr<QWindow> shownWindow() {
    auto w = std::make_unique<QWindow>();
    w->resize(400, 300);
    w->show();
    return w;
}

} // namespace

class TestWindowControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void testHarnessTurnsEverythingOff();
    void bindingHidesTheChromeOfTheWindow();
    void retriesUntilAWindowExists();
    void givesUpAfter21AttemptsUntilTheNextBuild();
    void windowOperations();
};

void TestWindowControls::testHarnessTurnsEverythingOff() {
    HarnessVariable harness("true");
    auto window = shownWindow();
    Lines out;
    WindowControls controls(out.options());
    controls.initialize();
    QVERIFY(controls.isDisabled());
    QVERIFY(!controls.isBound());
    controls.configureTitleBar();
    controls.toggleMaximize();
    controls.minimize();
    controls.close();
    // The calls above must have left no trace: the frame, the normal state and the visibility are
    // as shownWindow left them, and nothing was logged.
    QVERIFY(!window->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window->findChild<WindowResizer*>()); // the system frame resizes it
    QCOMPARE(window->windowStates(), Qt::WindowNoState);
    QVERIFY(window->isVisible());
    QVERIFY(out.lines.isEmpty());
    controls.initialize(); // no second attempt
    QVERIFY(!controls.isBound());
}

void TestWindowControls::bindingHidesTheChromeOfTheWindow() {
    HarnessVariable harness(QByteArray{});
    auto window = shownWindow();
    Lines out;
    WindowControls controls(out.options());
    controls.initialize();
    QVERIFY(controls.isBound());
    QVERIFY(controls.isConfigured());
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(out.lines,
             (QStringList{"[titlebar] window controls bound", "[titlebar] native chrome hidden"}));
    controls.configureTitleBar(); // every title bar build calls it; once done it is a no-op
    QCOMPARE(out.lines.size(), 2);
    // The border resizes it instead of the frame; a second binding adds no second resizer.
    WindowControls again(out.options());
    // The window is already frameless and has its resizer when this second object binds, so the
    // count fails if binding does not look for an existing one.
    again.initialize();
    QCOMPARE(window->findChildren<WindowResizer*>().size(), 1);
}

void TestWindowControls::retriesUntilAWindowExists() {
    HarnessVariable harness(QByteArray{});
    Lines out;
    WindowControls controls(out.options(10ms));
    controls.initialize();
    QVERIFY(controls.isBound());
    QVERIFY(!controls.isConfigured());
    // No window exists yet, so a count of 3 shows that attempts repeat by themselves and do not
    // stop after the first retry.
    QTRY_VERIFY(controls.configureAttempts() >= 3);
    controls.configureTitleBar(); // a title bar build while a retry is pending adds no attempt
    auto window = shownWindow();
    QTRY_VERIFY(controls.isConfigured());
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
}

void TestWindowControls::givesUpAfter21AttemptsUntilTheNextBuild() {
    HarnessVariable harness(QByteArray{});
    Lines out;
    WindowControls controls(out.options(2ms));
    controls.initialize();
    QTRY_COMPARE(controls.configureAttempts(), WindowControls::maxWindowlessAttempts);
    // 30 ms is room for about 15 more retries at 2 ms, so an attempt past the limit would show in
    // the count below.
    QTest::qWait(30);
    QCOMPARE(controls.configureAttempts(), 21);
    QVERIFY(!controls.isConfigured());
    auto window = shownWindow();
    QTest::qWait(30);
    QVERIFY(!controls.isConfigured()); // it gave up silently
    controls.configureTitleBar();      // the next title bar build
    QVERIFY(controls.isConfigured());
    QCOMPARE(out.lines.last(), QStringLiteral("[titlebar] native chrome hidden"));
}

void TestWindowControls::windowOperations() {
    HarnessVariable harness(QByteArray{});
    auto window = shownWindow();
    Lines out;
    WindowControls controls(out.options());
    controls.initialize();

    controls.toggleMaximize();
    // A window system may report a state change later than the call, so the states are polled;
    // toggling again before this one arrives could act on the old state.
    QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowMaximized));
    controls.toggleMaximize();
    QTRY_VERIFY(!window->windowStates().testFlag(Qt::WindowMaximized));
    controls.startDrag(); // no pointer is down: the window system declines, nothing breaks
    controls.minimize();
    QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowMinimized));
    window->showNormal();
    controls.close();
    QTRY_VERIFY(!window->isVisible());
    controls.toggleMaximize(); // no window left: nothing happens
}

QTEST_MAIN(TestWindowControls)
#include "tst_window_controls.moc"
