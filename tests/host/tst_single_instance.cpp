// Two starts on one data folder inside one process: the lock file refuses a second holder in the
// same process as it does in another, so the later start can be driven on a thread while the
// first copy's socket answers on the test's event loop. Qt's local sockets stand in for an
// earlier version of the program on the other side.
#include "single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

// Runs a later start on a thread of its own; the test's event loop keeps turning meanwhile.
SingleInstance::Start startOnThread(SingleInstance& later, std::chrono::milliseconds answerTime) {
    std::atomic<bool> done = false;
    SingleInstance::Start result = SingleInstance::Start::unlocked;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        result = later.start(answerTime);
        done = true;
    }));
    thread->start();
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 20000);
    thread->wait();
    Q_ASSERT(finished);
    return result;
}

// Sets an environment variable (unsets it for an empty value) until the end of the scope.
auto environment(const char* name, const QByteArray& value) {
    const bool had = qEnvironmentVariableIsSet(name);
    const QByteArray before = qgetenv(name);
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
    return qScopeGuard([=] {
        if (had)
            qputenv(name, before);
        else
            qunsetenv(name);
    });
}

// What a copy killed while it listened leaves behind: a socket file nobody listens on.
bool leaveDeadSocket(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(fd, 1) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void laterStart_data();
    void laterStart();
    void releasedLockIsTaken();
    void otherFolderIsIndependent();
    void folderThatCannotBeMadeRunsUnlocked();
    void serverName_data();
    void serverName();
    void leftoverSocketFileIsReplaced_data();
    void leftoverSocketFileIsReplaced();
    void overlongSocketPathIsNeverUsed();
    void callerOfAnEarlierVersion_data();
    void callerOfAnEarlierVersion();
    void askingAnEarlierVersion_data();
    void askingAnEarlierVersion();
};

void TestSingleInstance::laterStart_data() {
    QTest::addColumn<int>("listenAfterMs"); // -1: the first copy never listens
    QTest::addColumn<int>("answerMs");
    QTest::addColumn<SingleInstance::Start>("start");
    QTest::addColumn<int>("shows");
    QTest::newRow("first copy listening") << 0 << 5000 << SingleInstance::Start::handedOver << 1;
    // The first copy holds the lock from the beginning and listens once its window exists.
    QTest::newRow("first copy still starting")
        << 400 << 5000 << SingleInstance::Start::handedOver << 1;
    QTest::newRow("first copy never answers")
        << -1 << 300 << SingleInstance::Start::unanswered << 0;
}

void TestSingleInstance::laterStart() {
    QFETCH(int, listenAfterMs);
    QFETCH(int, answerMs);
    QFETCH(SingleInstance::Start, start);
    QFETCH(int, shows);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("data/KeyQuill"));
    SingleInstance first(folder);
    QCOMPARE(first.start(), SingleInstance::Start::first);
    QVERIFY(QFile::exists(folder + QStringLiteral("/keyquill.lock")));
    int shown = 0;
    std::unique_ptr<ShowRequests> requests;
    if (listenAfterMs >= 0)
        QTimer::singleShot(listenAfterMs, this, [&] {
            requests = std::make_unique<ShowRequests>(folder, [&] { ++shown; });
            QVERIFY(requests->isListening());
        });

    SingleInstance later(folder);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(startOnThread(later, std::chrono::milliseconds(answerMs)), start);
    QCOMPARE(shown, shows);
    if (start == SingleInstance::Start::unanswered) {
        QVERIFY(clock.elapsed() >= answerMs);
        QVERIFY2(later.holder().contains(QString::number(QCoreApplication::applicationPid())),
                 qPrintable(later.holder()));
    }
    // The later start never took the lock: the first copy still holds it.
    QLockFile probe(folder + QStringLiteral("/keyquill.lock"));
    QVERIFY(!probe.tryLock(0));
    QCOMPARE(probe.error(), QLockFile::LockFailedError);
}

void TestSingleInstance::releasedLockIsTaken() {
    QTemporaryDir root;
    auto first = std::make_unique<SingleInstance>(root.path());
    QCOMPARE(first->start(), SingleInstance::Start::first);
    // Released while the later start waits for an answer.
    QTimer::singleShot(300, this, [&] { first.reset(); });
    SingleInstance later(root.path());
    QCOMPARE(startOnThread(later, 5s), SingleInstance::Start::first);
}

void TestSingleInstance::otherFolderIsIndependent() {
    QTemporaryDir root;
    SingleInstance one(root.filePath(QStringLiteral("one")));
    SingleInstance two(root.filePath(QStringLiteral("two")));
    QCOMPARE(one.start(), SingleInstance::Start::first);
    QCOMPARE(two.start(0ms), SingleInstance::Start::first);
}

void TestSingleInstance::folderThatCannotBeMadeRunsUnlocked() {
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("KeyQuill")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    SingleInstance instance(file.fileName());
    QCOMPARE(instance.start(0ms), SingleInstance::Start::unlocked);
    QCOMPARE(SingleInstance(QString()).start(0ms), SingleInstance::Start::unlocked);
}

void TestSingleInstance::serverName_data() {
    QTest::addColumn<QString>("other"); // relative to the temporary folder
    QTest::addColumn<bool>("same");
    QTest::newRow("the same path") << "data/KeyQuill" << true;
    QTest::newRow("a trailing slash") << "data/KeyQuill/" << true;
    QTest::newRow("a detour") << "data/../data/./KeyQuill" << true;
    QTest::newRow("through a link") << "link/KeyQuill" << true;
    QTest::newRow("another folder") << "data/KeyQuill2" << false;
}

// Every path to one folder meets at one socket; otherwise a start through a linked path would
// find the lock taken and nobody to ask.
void TestSingleInstance::serverName() {
    QFETCH(QString, other);
    QFETCH(bool, same);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("data/KeyQuill")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("data/KeyQuill2")));
    QVERIFY(
        QFile::link(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("link"))));
    const QString name = SingleInstance::serverName(root.filePath(QStringLiteral("data/KeyQuill")));
    QCOMPARE(SingleInstance::serverName(root.path() + u'/' + other) == name, same);
}

void TestSingleInstance::leftoverSocketFileIsReplaced_data() {
    QTest::addColumn<bool>("runtimeFolder"); // false: the socket goes to the temporary folder
    QTest::addColumn<QString>("leftover");   // "", "socket" or "file"
    QTest::newRow("nothing left") << true << "";
    QTest::newRow("a killed copy's socket") << true << "socket";
    QTest::newRow("a plain file") << true << "file";
    QTest::newRow("a killed copy's socket, no runtime folder") << false << "socket";
}

// A killed copy's socket file is replaced by a live one that only this user may open, and which
// goes with the copy that listens on it.
void TestSingleInstance::leftoverSocketFileIsReplaced() {
    QFETCH(bool, runtimeFolder);
    QFETCH(QString, leftover);
    QTemporaryDir root;
    const QString run = root.filePath(QStringLiteral("run"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(run) && QDir().mkpath(tmp));
    const auto runtimeDir =
        environment("XDG_RUNTIME_DIR", runtimeFolder ? QFile::encodeName(run) : "");
    const auto tmpDir = environment("TMPDIR", QFile::encodeName(tmp));
    const QString folder = root.filePath(QStringLiteral("data"));
    const QString path = SingleInstance::socketPath(SingleInstance::serverName(folder));
    QCOMPARE(QFileInfo(path).absolutePath(), runtimeFolder ? run : tmp);
    if (leftover == QLatin1String("socket"))
        QVERIFY(leaveDeadSocket(path));
    if (leftover == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    SingleInstance first(folder);
    QCOMPARE(first.start(), SingleInstance::Start::first);
    int shown = 0;
    auto requests = std::make_unique<ShowRequests>(folder, [&] { ++shown; });
    QVERIFY(requests->isListening());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    // Nothing of the making is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});

    SingleInstance later(folder);
    QCOMPARE(startOnThread(later, 5s), SingleInstance::Start::handedOver);
    QCOMPARE(shown, 1);
    requests.reset();
    QVERIFY(!QFileInfo::exists(path));
}

// A socket path the system cannot hold is neither listened on nor asked: a cut path would name
// another file. The later start gets no answer, and nothing is made under the long folder.
void TestSingleInstance::overlongSocketPathIsNeverUsed() {
    QTemporaryDir root;
    const QString tmp = root.filePath(QString(120, u'l'));
    QVERIFY(QDir().mkpath(tmp));
    const auto runtimeDir = environment("XDG_RUNTIME_DIR", "");
    const auto tmpDir = environment("TMPDIR", QFile::encodeName(tmp));
    const QString folder = root.filePath(QStringLiteral("data"));
    const QByteArray path =
        QFile::encodeName(SingleInstance::socketPath(SingleInstance::serverName(folder)));
    QVERIFY(size_t(path.size()) >= sizeof(sockaddr_un{}.sun_path));

    SingleInstance first(folder);
    QCOMPARE(first.start(), SingleInstance::Start::first);
    int shown = 0;
    ShowRequests requests(folder, [&] { ++shown; });
    QVERIFY(!requests.isListening());
    SingleInstance later(folder);
    QCOMPARE(startOnThread(later, 300ms), SingleInstance::Start::unanswered);
    QCOMPARE(shown, 0);
    QCOMPARE(
        QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{});
}

void TestSingleInstance::callerOfAnEarlierVersion_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("show") << QByteArray("show\n") << QByteArray("shown\n");
    QTest::newRow("another line") << QByteArray("hide\n") << QByteArray();
    QTest::newRow("no line end") << QByteArray("show") << QByteArray();
    QTest::newRow("an endless line") << QByteArray(4096, 's') << QByteArray();
    QTest::newRow("two lines") << QByteArray("show\nshow\n") << QByteArray("shown\n");
}

// A later start of an earlier version asks over Qt's local socket; what it sends decides the
// answer, and a connection that says nothing useful is closed unanswered.
void TestSingleInstance::callerOfAnEarlierVersion() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QTemporaryDir root;
    int shown = 0;
    ShowRequests requests(root.path(), [&] { ++shown; });
    QVERIFY(requests.isListening());
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverName(root.path()));
    QVERIFY(socket.waitForConnected(2000));
    socket.write(request);
    // Without a line end the copy waits two seconds for the rest, then closes.
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(socket.readAll(), answer);
    QCOMPARE(shown, answer.isEmpty() ? 0 : 1);
}

void TestSingleInstance::askingAnEarlierVersion_data() {
    QTest::addColumn<bool>("runtimeFolder"); // false: a name Qt places in the temporary folder
    QTest::newRow("in the runtime folder") << true;
    QTest::newRow("in the temporary folder") << false;
}

// A running copy of an earlier version listens with Qt's local server, open to its user only;
// a later start of this one finds it at the same path and is answered.
void TestSingleInstance::askingAnEarlierVersion() {
    QFETCH(bool, runtimeFolder);
    QTemporaryDir root;
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const auto runtimeDir =
        environment("XDG_RUNTIME_DIR", runtimeFolder ? qgetenv("XDG_RUNTIME_DIR") : QByteArray());
    const auto tmpDir = environment("TMPDIR", QFile::encodeName(tmp));
    QCOMPARE(QDir::isAbsolutePath(SingleInstance::serverName(root.path())), runtimeFolder);
    SingleInstance first(root.path());
    QCOMPARE(first.start(), SingleInstance::Start::first);
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(server.listen(SingleInstance::serverName(root.path())));
    QCOMPARE(server.fullServerName(),
             SingleInstance::socketPath(SingleInstance::serverName(root.path())));
    QByteArray heard;
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        connect(socket, &QLocalSocket::readyRead, socket, [&heard, socket] {
            heard += socket->readAll();
            if (heard.endsWith('\n')) {
                socket->write("shown\n");
                socket->disconnectFromServer();
            }
        });
    });
    SingleInstance later(root.path());
    QCOMPARE(startOnThread(later, 5s), SingleInstance::Start::handedOver);
    QCOMPARE(heard, QByteArray("show\n"));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
