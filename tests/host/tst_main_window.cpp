#include "main_window.h"

#include "base/debug_log.h"
#include "services/plugin_registry.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

using namespace keyquill;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // keep real user data out
    void setUpOnConstruction();
    void storeGetsTheUserDataHostThoughReadsFinishedFirst();
    void cannotShrinkBelowTheMinimum();
    void closingTheWindowQuits_data();
    void closingTheWindowQuits();
};

void TestMainWindow::setUpOnConstruction() {
    std::shared_ptr<UserDataHost> userData;
    {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("KeyQuill"));
        QCOMPARE(window.size(), QSize(1180, 780)); // installing the content kept the size
        QVERIFY(window.centralWidget());
        QVERIFY(window.services().audioPlayerFactory());
        QVERIFY(window.services().urlLauncher());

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
    window.resize(500, 300);
    QTRY_COMPARE(window.size(), QSize(960, 640));
    QCOMPARE(window.minimumSize(), QSize(960, 640));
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

    QTimer::singleShot(50, &window, [&] {
        if (byTitleBar)
            controls.close();
        else
            window.close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
