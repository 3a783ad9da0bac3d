/*
 * Exercises the main window through real Qt windows, and the small file in which its position,
 * size and maximised state are kept between runs. Two table tests work on the placement type
 * alone: reading its file, and judging whether a saved rectangle can still be reached on given
 * screens. The others build windows and check what is restored on construction, what services and
 * imports they start, and how they resize, come to the front and close. Closed windows leave their
 * placement on disk, so that file is the state the tests share and is removed before each one.
 */
#include "main_window.h"
#include "window_placement.h"

#include "base/debug_log.h"
#include "services/plugin_registry.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

using namespace keyquill;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // keep real user data out
    // Qt Test calls this before every test function and again before every data row. Without it a
    // geometry saved by an earlier window would be restored, and the check for the 1180 × 780
    // starting size would depend on test order.
    void init() { QFile::remove(WindowPlacement::defaultFile()); }
    void placementFile_data();
    void placementFile();
    void placementReachable_data();
    void placementReachable();
    void reopensWhereItWasClosed();
    void setUpOnConstruction();
    void storeGetsTheUserDataHostThoughReadsFinishedFirst();
    void cannotShrinkBelowTheMinimum();
    void bringToFront_data();
    void bringToFront();
    void closingTheWindowQuits_data();
    void closingTheWindowQuits();
};

void TestMainWindow::placementFile_data() {
    // Rows that expect no placement still fill the last two columns, but the test compares those
    // only when a placement was read.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");
    // A negative x is accepted, since a screen may lie left of the primary one.
    QTest::newRow("whole") << QByteArray(R"({"x":-5,"y":20,"width":1000,"height":700,
                                           "maximized":true})")
                           << true << QRect(-5, 20, 1000, 700) << true;
    QTest::newRow("not maximised when not said")
        << QByteArray(R"({"x":1,"y":2,"width":3,"height":4})") << true << QRect(1, 2, 3, 4)
        << false;
    QTest::newRow("a size missing")
        << QByteArray(R"({"x":1,"y":2,"width":3})") << false << QRect() << false;
    QTest::newRow("an empty size")
        << QByteArray(R"({"x":1,"y":2,"width":0,"height":4})") << false << QRect() << false;
    QTest::newRow("a number as text")
        << QByteArray(R"({"x":"1","y":2,"width":3,"height":4})") << false << QRect() << false;
    QTest::newRow("not JSON") << QByteArray("window") << false << QRect() << false;
}

void TestMainWindow::placementFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, read);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.json"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    const auto placement = WindowPlacement::read(file);
    QCOMPARE(placement.has_value(), read);
    if (placement) {
        QCOMPARE(placement->geometry, geometry);
        QCOMPARE(placement->maximized, maximized);
        // What is written reads back the same.
        QVERIFY(placement->write(file));
        const auto again = WindowPlacement::read(file);
        QVERIFY(again && again->geometry == geometry && again->maximized == maximized);
    }
}

void TestMainWindow::placementReachable_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("reachable");
    // Two screens side by side: 1920 × 1080 and 1280 × 1024 to its right.
    QTest::newRow("on the first") << QRect(100, 100, 1180, 780) << true;
    // Columns 1500 to 2679 are covered: 420 pixels on the first screen and 760 on the second.
    QTest::newRow("across both") << QRect(1500, 50, 1180, 780) << true;
    // The window runs down to y = 1600, past the second screen's 1024 lines, but its top 124 lines
    // are visible and that is enough.
    QTest::newRow("on the second") << QRect(2000, 900, 1000, 700) << true;
    // The top edge at 1030 would fit the first screen's 1080 lines, but x = 2000 is beyond that
    // screen, and the second one ends at 1024.
    QTest::newRow("below the second's bottom") << QRect(2000, 1030, 1000, 700) << false;
    // The right edge falls at -1150 + 1180 = 30, so a strip 30 pixels wide still overlaps the
    // first screen and does not count as reachable.
    QTest::newRow("left of everything") << QRect(-1150, 100, 1180, 780) << false;
    // Here 80 pixels show, which is still too narrow.
    QTest::newRow("only its right edge shows") << QRect(-1100, 100, 1180, 780) << false;
    // 720 of the 780 lines are on screen, so visible area alone does not decide: the top 60 lines
    // are the ones cut off.
    QTest::newRow("title bar above the top") << QRect(100, -60, 1180, 780) << false;
    QTest::newRow("far away") << QRect(9000, 9000, 1180, 780) << false;
}

void TestMainWindow::placementReachable() {
    QFETCH(QRect, geometry);
    QFETCH(bool, reachable);
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const WindowPlacement placement{geometry, false};
    QCOMPARE(placement.reachableOn(screens), reachable);
}

void TestMainWindow::reopensWhereItWasClosed() {
    {
        // Each block destroys its window before the next is built, so the geometry can reach the
        // next window only through what was stored.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(QRect(30, 40, 1000, 700));
        // The window system applies geometry asynchronously; closing before it has settled could
        // store the old rectangle.
        QTRY_COMPARE(window.geometry(), QRect(30, 40, 1000, 700));
        window.close();
    }
    {
        MainWindow window;
        // Checked before show(), because the constructor itself restores the geometry.
        QCOMPARE(window.geometry(), QRect(30, 40, 1000, 700));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        window.close();
    }
    const auto placement = WindowPlacement::read(WindowPlacement::defaultFile());
    QVERIFY(placement);
    QVERIFY(placement->maximized);
    QCOMPARE(placement->geometry, QRect(30, 40, 1000, 700)); // the size it returns to
    MainWindow maximized;
    QVERIFY(maximized.windowState() & Qt::WindowMaximized);
}

void TestMainWindow::setUpOnConstruction() {
    std::shared_ptr<UserDataHost> userData;
    {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("KeyQuill"));
        QCOMPARE(window.size(), QSize(1180, 780)); // installing the content kept the size
        QVERIFY(window.centralWidget());
        QVERIFY(window.services().audioPlayerFactory());
        QVERIFY(window.services().urlLauncher());
        // The audio module (and the sound server's libraries) load with the first player, not
        // with the window.
        const auto audioModuleMapped = [] {
            // Linux lists every library mapped into the process here. If the file cannot be opened
            // the lambda returns false, which the later positive check would expose.
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) &&
                   maps.readAll().contains("libkeyquill_audio.so");
        };
        // Turns the event loop for a while, so that a load merely postponed by the constructor
        // would be noticed too.
        QTest::qWait(100);
        QVERIFY(!audioModuleMapped());
        QVERIFY(window.services().audioPlayerFactory()(QStringLiteral("kw-click")));
        QVERIFY(audioModuleMapped());

        userData = window.services().userDataHost();
        QVERIFY(userData);
        const auto home = userData->realHomeFolder();
        QVERIFY(home.isFinished());
        QCOMPARE(home.result().kind, HomeFolderAnswer::Kind::found);
    }
    // The registered host outlives the window but only watches it.
    QCOMPARE(userData->realHomeFolder().result().kind, HomeFolderAnswer::Kind::failed);
}

// The program starts reading before its window exists, and those reads may be done before the
// window makes the root view; the store must still get the host's user data, so the one-time
// import of an earlier installation's data can ask for the home folder.
void TestMainWindow::storeGetsTheUserDataHostThoughReadsFinishedFirst() {
    const QString marker = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/KeyQuill/.legacy-import-v1");
    // An earlier window in this run may have left the marker, so its presence at the end proves
    // something only if it is gone now.
    QFile::remove(marker);
    QMutex mutex;
    QStringList log;
    setDebugLogSink([&](const QString& line) {
        QMutexLocker lock(&mutex);
        log << line;
    });
    prepareStartup();
    QThreadPool::globalInstance()->waitForDone(); // both reads are done

    MainWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<RootShell*>(), 10000);
    setDebugLogSink({});
    QMutexLocker lock(&mutex);
    QVERIFY2(log.filter(QStringLiteral("旧版数据导入未完成")).isEmpty(),
             qPrintable(log.join('\n')));
    QVERIFY(QFile::exists(marker)); // the import ran (there was nothing to import)
}

void TestMainWindow::cannotShrinkBelowTheMinimum() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both sides are below the limit, so both are raised: 500 to 960 and 300 to 640.
    window.resize(500, 300);
    QTRY_COMPARE(window.size(), QSize(960, 640));
    QCOMPARE(window.minimumSize(), QSize(960, 640));
}

void TestMainWindow::bringToFront_data() {
    QTest::addColumn<Qt::WindowStates>("before");
    QTest::addColumn<Qt::WindowStates>("after");
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized)
                               << Qt::WindowStates(Qt::WindowNoState);
    // Only the minimised flag may be cleared; a plain return to the normal state would lose the
    // maximised one.
    QTest::newRow("minimised while maximised")
        << (Qt::WindowMinimized | Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized)
                               << Qt::WindowStates(Qt::WindowMaximized);
}

// What a later start on the same data folder asks of the running window.
void TestMainWindow::bringToFront() {
    QFETCH(Qt::WindowStates, before);
    QFETCH(Qt::WindowStates, after);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(before);
    QTRY_COMPARE(window.windowState(), before);
    window.bringToFront();
    // The rows name only minimised and maximised flags, so the active flag is masked out here and
    // activation is checked separately below.
    QTRY_COMPARE(window.windowState() & ~Qt::WindowActive, after);
    QVERIFY(window.isVisible());
    QTRY_VERIFY(window.isActiveWindow());
}

void TestMainWindow::closingTheWindowQuits_data() {
    QTest::addColumn<bool>("byTitleBar");
    QTest::newRow("closed by the window system") << false;
    QTest::newRow("closed by the title bar's button") << true;
}

void TestMainWindow::closingTheWindowQuits() {
    QFETCH(bool, byTitleBar);
    QApplication::setQuitOnLastWindowClosed(true);
    MainWindow window;
    // The platform window must exist before the controls are set up, and windowHandle() is null
    // until it does.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The title bar acts on the platform window; the widget must follow it.
    const QByteArray harness = qgetenv(WindowControls::testHarnessVariable);
    qunsetenv(WindowControls::testHarnessVariable);
    WindowControls controls(
        WindowControls::Options{std::chrono::milliseconds(10), [](const QString&) {}});
    controls.initialize();
    qputenv(WindowControls::testHarnessVariable, harness);
    QVERIFY(controls.isConfigured());
    QVERIFY(window.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.isVisible());
    controls.toggleMaximize();
    QTRY_VERIFY(window.isMaximized());
    controls.toggleMaximize();
    QTRY_VERIFY(!window.isMaximized());

    // The timer can fire only once exec() turns the event loop; a quit requested before exec()
    // would have no effect.
    QTimer::singleShot(50, &window, [&] {
        if (byTitleBar)
            controls.close();
        else
            window.close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If closing does not end the loop, this ends it after ten seconds with code 1, so the
    // comparison with 0 fails instead of the test hanging.
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
