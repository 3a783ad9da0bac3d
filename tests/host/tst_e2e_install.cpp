// The program installed with `cmake --install` into a prefix of its own (with a space and Chinese
// in its path) runs from there: it loads its library from the prefix's lib/keyquill/ (where its
// audio module waits for the first practice, and its network module, with Qt Network, for the
// first update check) and its content from the prefix's share/, never from the build tree, and
// opens its window with the content shown. The desktop entry, icon and metadata
// it installs pass AppStream's check of an installed tree.
#include "support/program_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace keyquill;

namespace {

const QString buildDir = QStringLiteral(KEYQUILL_BINARY_DIR);

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files a running process has mapped: its program and every library it loaded.
QStringList mappedFiles(qint64 pid) {
    QStringList files;
    const QString maps = readAll(QStringLiteral("/proc/%1/maps").arg(pid));
    for (const QString& line : maps.split(QLatin1Char('\n'))) {
        const qsizetype slash = line.indexOf(QLatin1Char('/'));
        if (slash >= 0 && !files.contains(line.mid(slash)))
            files.append(line.mid(slash));
    }
    return files;
}

} // namespace

class TestE2EInstall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installedProgramRunsFromItsPrefix();
    void installedTreePassesAppStream();
    void missingContentIsReported();

private:
    // Starts the installed program in a display of its own over a fresh data folder, with its
    // start-up steps written to `errors`.
    void start(test::VirtualDisplay& xvfb, test::ProgramWindow& app, const QString& errors);

    QTemporaryDir tmp_;
    QString prefix_;
    QString program_;
};

void TestE2EInstall::initTestCase() {
    for (const char* tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QVERIFY(tmp_.isValid());
    prefix_ = tmp_.filePath(QStringLiteral("安装 目录/usr"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KEYQUILL_CMAKE_COMMAND),
                  {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), prefix_});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
    program_ = prefix_ + QStringLiteral("/bin/KeyQuill");
    QVERIFY(QFile::exists(program_));
    // The program starts with the start-up trace on: its steps are what the test watches.
    qputenv("KEYQUILL_STARTUP_TRACE", "1");
}

void TestE2EInstall::start(test::VirtualDisplay& xvfb, test::ProgramWindow& app,
                           const QString& errors) {
    QVERIFY2(!xvfb.start(QStringLiteral("1440x900x24")).isEmpty(), "Xvfb does not start");
    const QString home = QDir(tmp_.path()).filePath(QFileInfo(errors).baseName());
    QVERIFY(QDir().mkpath(home + QStringLiteral("/data")));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    app.setErrorFile(errors);
    const QString error = app.start(xvfb, program_, home + QStringLiteral("/data"),
                                    home + QStringLiteral("/run"), 60000);
    QVERIFY2(error.isEmpty(), qPrintable(error + u'\n' + readAll(errors)));
}

// The shell's first frame is drawn only once the content and the user's files have loaded.
void TestE2EInstall::installedProgramRunsFromItsPrefix() {
    test::VirtualDisplay xvfb;
    test::ProgramWindow app;
    const QString errors = tmp_.filePath(QStringLiteral("first.log"));
    start(xvfb, app, errors);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(readAll(errors).contains(QStringLiteral("startup first-frame")),
                              qPrintable(readAll(errors)), 60000);

    const QStringList files = mappedFiles(app.pid());
    for (const QString& file : files)
        QVERIFY2(!file.startsWith(buildDir + u'/'), qPrintable(file + " is from the build tree"));
    // The App library it links is the installed one. The audio module is installed beside it
    // and waits for the first practice screen (tst_e2e_practice sees it load then); the network
    // module waits for the first update check (tst_update_network_module sees it load then), and
    // nothing else brings Qt Network in.
    const QDir lib(prefix_ + QStringLiteral("/lib/keyquill"));
    const QStringList installed = lib.entryList({QStringLiteral("*.so")}, QDir::Files);
    QCOMPARE(installed,
             QStringList({QStringLiteral("libApp.so"), QStringLiteral("libkeyquill_audio.so"),
                          QStringLiteral("libkeyquill_network.so")}));
    QVERIFY2(files.contains(lib.filePath(QStringLiteral("libApp.so"))), "libApp.so is not loaded");
    QVERIFY2(!files.contains(lib.filePath(QStringLiteral("libkeyquill_audio.so"))),
             "the audio module is loaded before any practice");
    QVERIFY2(!files.contains(lib.filePath(QStringLiteral("libkeyquill_network.so"))),
             "the network module is loaded before any update check");
    for (const QString& file : files)
        QVERIFY2(!QFileInfo(file).fileName().startsWith(QLatin1String("libQt6Network.so")),
                 qPrintable(file + " is loaded at start"));
}

void TestE2EInstall::installedTreePassesAppStream() {
    if (QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
        QSKIP("appstreamcli is not installed");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    // The tree's root is the folder holding usr/.
    check.start(
        QStringLiteral("appstreamcli"),
        {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), QFileInfo(prefix_).path()});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitCode() == 0, check.readAll().constData());
}

// Without its content the installed program says which file is missing and draws no shell: the
// check above that the shell was drawn tells a found catalog from a missing one.
void TestE2EInstall::missingContentIsReported() {
    QVERIFY(QFile::remove(prefix_ + QStringLiteral("/share/keyquill/assets/data/catalog.json")));
    test::VirtualDisplay xvfb;
    test::ProgramWindow app;
    const QString errors = tmp_.filePath(QStringLiteral("missing.log"));
    start(xvfb, app, errors);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(readAll(errors).contains(QStringLiteral("catalog.json: cannot read")),
                              qPrintable(readAll(errors)), 60000);
    QVERIFY(!readAll(errors).contains(QStringLiteral("startup catalog-loaded")));
}

QTEST_GUILESS_MAIN(TestE2EInstall)
#include "tst_e2e_install.moc"
