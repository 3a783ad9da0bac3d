#include "main_window.h"

#include "services/method_channel.h"
#include "services/plugin_registry.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace keyquill;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // keep real user data out
    void setUpOnConstruction();
    void cannotShrinkBelowTheMinimum();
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

void TestMainWindow::closingTheWindowQuits() {
    QApplication::setQuitOnLastWindowClosed(true);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(50, &window, [&window] { window.close(); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
