// The real start-up: content, store and sounds load in order, the shell appears, and the
// window controls are bound only after its first frame.
#include "data/catalog.h"
#include "services/plugin_registry.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "store/app_store.h"
#include "ui/toast.h"

#include <QDir>
#include <QFile>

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
    void unreadableFileIsSaidOnce();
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

// A records file that cannot be read: the learner is told at start which file it is and that it
// is kept, instead of finding their records gone.
void TestStartup::unreadableFileIsSaidOnce() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/KeyQuill";
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/records.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[{\"id\": ");
    file.close();
    std::unique_ptr<QWidget> root(createRootView(PluginRegistry{}));
    root->resize(1100, 720);
    root->show();
    QTRY_VERIFY_WITH_TIMEOUT(root->findChild<RootShell*>(), 10000);
    QTRY_VERIFY(root->findChild<Toast*>());
    const QString said = root->findChild<Toast*>()->text();
    QVERIFY2(said.startsWith("无法读取 records.json") &&
                 said.contains(QDir::toNativeSeparators(folder)),
             qPrintable(said));
    root.reset();
    QFile::remove(folder + "/records.json");
    for (const QString& copy : QDir(folder).entryList({"records.json.unreadable-*"}))
        QFile::remove(folder + '/' + copy);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
