// Two starts on one data folder inside one process: the lock file refuses a second holder in the
// same process as it does in another, so the later start can be driven on a thread while the
// first copy's socket answers on the test's event loop.
#include "single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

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

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
