#include "main_window.h"

#include "services/method_channel.h"
#include "services/plugin_registry.h"
#include "services/window_controls.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace keyquill;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // keep real user data out
    void setUpOnConstruction();
    void cannotShrinkBelowTheMinimum();
    void closingTheWindowQuits_data();
    void closingTheWindowQuits();
};

void TestMainWindow::setUpOnConstruction() {
    PluginRegistry::instance().registerAudioPlayer({});
    PluginRegistry::instance().registerUrlLauncher(nullptr);
    ChannelMessenger::instance().setHandler(userDataChannelName(), {});

    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("KeyQuill"));
    QCOMPARE(window.size(), QSize(1180, 780)); // installing the content kept the size
    QVERIFY(window.centralWidget());
    QVERIFY(PluginRegistry::instance().audioPlayerFactory());
    QVERIFY(PluginRegistry::instance().urlLauncher());

    const auto answer =
        ChannelMessenger::instance().invoke(userDataChannelName(), {"realHome", {}});
    QVERIFY(answer.isFinished());
    QCOMPARE(answer.result().kind, MethodResult::Kind::success);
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
