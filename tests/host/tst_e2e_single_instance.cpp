// The real program started twice on one data folder: the later start shows the first copy's
// window and ends; a start on another folder runs beside it; a killed copy's lock is taken over
// by the next start at once.
#include "single_instance.h"
#include "support/program_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace keyquill;

namespace {

const QString program = QStringLiteral(KEYQUILL_BINARY_DIR "/bin/KeyQuill");

// The process named in the folder's lock file; 0 without one.
qint64 lockHolder(const QString& dataHome) {
    QFile lock(dataHome + QStringLiteral("/KeyQuill/keyquill.lock"));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readLine().trimmed().toLongLong();
}

// Whether the copy holding the folder listens for later starts.
bool listens(const QString& dataHome) {
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverName(dataHome + QStringLiteral("/KeyQuill")));
    return socket.waitForConnected(1000);
}

// One start of the program without a display (offscreen) over `dataHome`.
class Copy {
public:
    Copy(const QString& dataHome, const QString& runtimeDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        process_.setProcessEnvironment(env);
        process_.start(program, {});
        process_.waitForStarted();
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    ~Copy() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    QProcess& process() { return process_; }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

} // namespace

class TestE2ESingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(program), qPrintable(program));
        QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        // The copies' sockets live in their runtime folder; the test looks for them there.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }
    void laterStartShowsTheFirstWindow();
    void anotherFolderRunsBesideIt();
    void killedCopysLockIsTakenOver();

private:
    QTemporaryDir runtime_;
};

// On a display with a window manager: the first copy's window, minimised, comes back in front
// with the keyboard focus when the program is started again.
void TestE2ESingleInstance::laterStartShowsTheFirstWindow() {
    for (const char* tool : {"Xvfb", "xdotool", "openbox", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QTemporaryDir appData;
    test::VirtualDisplay xvfb;
    QVERIFY2(!xvfb.start(QStringLiteral("1440x900x24")).isEmpty(), "Xvfb does not start");
    QProcess openbox;
    QProcessEnvironment displayEnv = QProcessEnvironment::systemEnvironment();
    displayEnv.insert(QStringLiteral("DISPLAY"), xvfb.name());
    openbox.setProcessEnvironment(displayEnv);
    openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel); // why it would not start
    openbox.start(QStringLiteral("openbox"), {});
    QVERIFY(openbox.waitForStarted());
    const auto stopOpenbox = qScopeGuard([&] {
        openbox.terminate();
        if (!openbox.waitForFinished(3000))
            openbox.kill();
    });
    // A window mapped while the window manager is still taking the screen over may stay hidden.
    QTRY_VERIFY2_WITH_TIMEOUT(
        test::runTool(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                      displayEnv, 3000)
            .contains(QStringLiteral("window id")),
        "openbox does not take the screen", 20000);

    test::ProgramWindow first;
    const QString error = first.start(xvfb, program, appData.path(), runtime_.path(), 30000);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(listens(appData.path()), 20000);
    const auto visible = [&] {
        return first
            .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^KeyQuill$")})
            .split(QLatin1Char('\n'))
            .contains(first.window());
    };
    first.xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), first.window()});
    QTRY_VERIFY2_WITH_TIMEOUT(!visible(), "the window manager does not minimise the window", 10000);

    QProcess later;
    later.setProcessEnvironment(first.env());
    QElapsedTimer clock;
    clock.start();
    later.start(program, {});
    QVERIFY(later.waitForFinished(15000));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QVERIFY2(later.exitCode() == 0, later.readAllStandardError().constData());
    qInfo("the later start ended after %lld ms", clock.elapsed());

    QTRY_VERIFY_WITH_TIMEOUT(visible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(first.xdotool({QStringLiteral("getactivewindow")}), first.window(),
                              10000);
    QVERIFY2(!first.waitForExit(0), "the first copy ended");
}

// A start over another data folder is a copy of its own: it takes that folder's lock and runs.
void TestE2ESingleInstance::anotherFolderRunsBesideIt() {
    QTemporaryDir one, two;
    Copy first(one.path(), runtime_.path());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(one.path()), first.pid(), 20000);
    Copy other(two.path(), runtime_.path());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(two.path()), other.pid(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(listens(two.path()), 20000);
    QVERIFY(first.running());
    QVERIFY(other.running());
    QCOMPARE(lockHolder(one.path()), first.pid());
}

// A copy killed outright leaves its lock file, its socket and an unfinished save behind. The next
// start takes the lock over at once (not after some time), removes the unfinished save however
// recent it is, and answers the start after it.
void TestE2ESingleInstance::killedCopysLockIsTakenOver() {
    QTemporaryDir appData;
    const QString saveFolder = appData.path() + QStringLiteral("/KeyQuill/.save-killed");
    {
        Copy killed(appData.path(), runtime_.path());
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(appData.path()), killed.pid(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(listens(appData.path()), 20000);
        const qint64 pid = killed.pid();
        killed.process().kill(); // SIGKILL: nothing of the program runs any more
        QVERIFY(killed.process().waitForFinished(5000));
        QCOMPARE(lockHolder(appData.path()), pid);
    }
    QVERIFY(QDir().mkpath(saveFolder));

    Copy next(appData.path(), runtime_.path());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(appData.path()), next.pid(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(saveFolder), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(listens(appData.path()), 20000);
    QVERIFY(next.running());

    Copy later(appData.path(), runtime_.path());
    QVERIFY(later.process().waitForFinished(15000));
    QCOMPARE(later.process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(later.process().exitCode() == 0, later.process().readAllStandardError().constData());
    QVERIFY(next.running());
}

QTEST_MAIN(TestE2ESingleInstance)
#include "tst_e2e_single_instance.moc"
