// The real start-up: content, store and sounds load in order, the shell appears, and the
// window controls are bound only after its first frame.
#include "data/catalog.h"
#include "services/plugin_registry.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "store/app_store.h"

#include <QStandardPaths>
#include <QTest>

using namespace keyquill;

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv(WindowControls::testHarnessVariable, "true");
    }
    void showsTheShellAfterLoading();
    void takesOverReadsStartedBeforeIt();
};

void TestStartup::showsTheShellAfterLoading() {
    std::unique_ptr<QWidget> root(createRootView(PluginRegistry{}));
    root->resize(1100, 720);
    QVERIFY(!root->findChild<RootShell*>()); // nothing before the content has loaded
    root->show();
    QTRY_VERIFY_WITH_TIMEOUT(root->findChild<RootShell*>(), 10000);
    auto* shell = root->findChild<RootShell*>();
    QVERIFY(!shell->context().catalog.lessons().empty());
    QVERIFY(shell->context().store.dataDirectory()); // the store had loaded before the shell
    QVERIFY(std::holds_alternative<HomeRoute>(shell->route()));
    // Under the test harness the binding is skipped, which marks it disabled: that happens
    // only once the shell has painted.
    QTRY_VERIFY_WITH_TIMEOUT(shell->context().window.isDisabled(), 5000);
    QVERIFY(!shell->context().window.isBound());
}

// The program starts its reading before the application object; the root view takes the
// reads over and still publishes the store before the shell.
void TestStartup::takesOverReadsStartedBeforeIt() {
    prepareStartup();
    std::unique_ptr<QWidget> root(createRootView(PluginRegistry{}));
    root->resize(1100, 720);
    QVERIFY(!root->findChild<RootShell*>());
    root->show();
    QTRY_VERIFY_WITH_TIMEOUT(root->findChild<RootShell*>(), 10000);
    QVERIFY(root->findChild<RootShell*>()->context().store.dataDirectory());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
