/*
 * Takes an UpdateController through checking, downloading and installing, and compares its phase,
 * change notifications and log lines with what each step should give. Except in the disabled and
 * end-to-end tests, a fake service holds each operation open until the test answers it, so the
 * state in between can be examined. A recording platform notes which files would be opened and
 * which exit status would be used. The order is request first, then answer, because the promise
 * being answered is created by the request. After an answer the tests poll for the new phase
 * instead of expecting it at once.
 */
#include "services/update_controller.h"

#include "base/debug_log.h"
#include "https_test_server.h"
#include "update_http_client.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace keyquill;
using namespace keyquill::test;

namespace {

// Holds the promise behind one outstanding operation: start() hands the future to the controller,
// and finish() later delivers the test's answer through the same shared promise.
template <class T> struct Pending {
    std::shared_ptr<QPromise<T>> promise;
    // A further call replaces the promise, so finish() answers the latest request and nothing
    // earlier.
    QFuture<T> start() {
        promise = std::make_shared<QPromise<T>>();
        promise->start();
        return promise->future();
    }
    // Needs a preceding start(), since the promise is null until then, and can answer each started
    // operation once.
    void finish(T value) {
        promise->addResult(std::move(value));
        promise->finish();
    }
};

// A configured service whose operations the test answers by hand.
class FakeService final : public UpdateService {
public:
    // The overrides below never contact this address. It is passed so that the base class sees a
    // usable configuration and the controller does not treat updates as disabled.
    FakeService()
        : UpdateService(QStringLiteral("https://updates.example.com/"), UpdatePlatform::linuxDeb) {}

    QFuture<Result<std::optional<UpdateRelease>>> check() const override {
        ++checks;
        return pendingCheck.start();
    }
    // Keeps the progress callback beyond the call, so a test can report fractions whenever it
    // likes, even after the controller has been disposed.
    QFuture<Result<QString>> download(const UpdateRelease&, const QString& directory,
                                      std::function<void(double)> onProgress) const override {
        ++downloads;
        downloadDirectory = directory;
        progress = std::move(onProgress);
        return pendingDownload.start();
    }
    QFuture<bool> verifyInstaller(const QString&, const UpdateRelease&) const override {
        ++verifications;
        return pendingVerify.start();
    }

    // The service interface is const, so the recorded state has to be mutable. The counters rise
    // when a request reaches the service; a request the controller ignores leaves them unchanged.
    mutable int checks = 0, downloads = 0, verifications = 0;
    mutable QString downloadDirectory;
    mutable std::function<void(double)> progress;
    mutable Pending<Result<std::optional<UpdateRelease>>> pendingCheck;
    mutable Pending<Result<QString>> pendingDownload;
    mutable Pending<bool> pendingVerify;
};

// The release the fake checks offer. Its size and digest are not compared with any file here,
// because FakeService answers the verification itself.
const UpdateRelease v120{"1.2.0", 100, QString(64, u'a'), "notes"};

// What the controller asked of the system: files to open and exit statuses.
struct SystemLog {
    QStringList opened;
    QList<int> exits;
    // The launcher's answer when it does not fail outright; openThrows takes precedence over it.
    bool openSucceeds = true;
    bool openThrows = false;
    // The open and exit functions write into this object, so it must still exist when they are
    // called. The initialiser order is temporary directory, open, exit.
    UpdateController::Platform platform() {
        return {[] { return QStringLiteral("/tmp/user-temp"); },
                [this](const QString& file) -> QFuture<Result<bool>> {
                    // Recorded before the outcome is chosen, so a refused or failed launch also
                    // shows up in opened. The install test relies on this.
                    opened << file;
                    // The error travels inside the returned future instead of being thrown from
                    // the call, so the controller meets it where it handles the launcher's result.
                    if (openThrows)
                        return QtFuture::makeExceptionalFuture<Result<bool>>(
                            std::make_exception_ptr(std::runtime_error("launcher crashed")));
                    return QtFuture::makeReadyFuture(Result<bool>(openSucceeds));
                },
                [this](int status) { exits << status; }};
    }
};

// Collects debug log lines for as long as it lives. Tests declare it before the controller, so it
// is destroyed after the controller and also catches lines written late.
struct LogCapture {
    QStringList lines;
    LogCapture() {
        setDebugLogSink([this](const QString& l) { lines << l; });
    }
    // The sink points into this object, so it has to be removed before lines is destroyed; the
    // destructor body runs ahead of the members' destruction.
    ~LogCapture() { setDebugLogSink({}); }
};

using CheckResult = Result<std::optional<UpdateRelease>>;

} // namespace

class TestUpdateController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkOutcome_data();
    void checkOutcome();
    void busyControllerIgnoresRequests();
    void disabledServiceDoesNothing();
    void skippedVersionIsOfferedAgainAfterARestart();
    void progressNotifiesOncePerWholePercent();
    void downloadOutcome();
    void postponeThenCheckForgetsTheDownload();
    void install_data();
    void install();
    void installWithoutALauncherFails();
    void disposeStopsAPendingInstall();
    void endToEndOverHttps();
};

// An offered release is shown however the check began. The two modes differ for the other answers:
// a manual check reports "current" or "checkFailed", while an automatic one falls back to idle.
void TestUpdateController::checkOutcome_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("answer"); // 0 newer release, 1 none, 2 failure
    QTest::addColumn<UpdatePhase>("phase");
    QTest::newRow("manual, newer") << false << 0 << UpdatePhase::available;
    QTest::newRow("automatic, newer") << true << 0 << UpdatePhase::available;
    QTest::newRow("manual, current") << false << 1 << UpdatePhase::current;
    QTest::newRow("automatic, current") << true << 1 << UpdatePhase::idle;
    QTest::newRow("manual, failure") << false << 2 << UpdatePhase::checkFailed;
    QTest::newRow("automatic, failure is silent") << true << 2 << UpdatePhase::idle;
}

void TestUpdateController::checkOutcome() {
    QFETCH(bool, automatic);
    QFETCH(int, answer);
    LogCapture log;
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    QSignalSpy changed(&c, &UpdateController::changed);
    c.check(automatic);
    QCOMPARE(c.phase(), UpdatePhase::checking);
    // One notification for entering the checking phase, already sent when check() returns; the
    // answer below brings the second and last one.
    QCOMPARE(changed.size(), 1);
    service->pendingCheck.finish(answer == 0   ? CheckResult(v120)
                                 : answer == 1 ? CheckResult(std::nullopt)
                                               : CheckResult::failure("HTTP 500"));
    QTRY_COMPARE(changed.size(), 2);
    QTEST(c.phase(), "phase");
    QCOMPARE(c.release().has_value(), answer == 0);
    // The failure is logged for automatic checks too, so the log is the one trace left when the
    // phase goes quietly back to idle.
    QCOMPARE(log.lines, answer == 2 ? QStringList{"Update check failed: HTTP 500"} : QStringList{});
}

void TestUpdateController::busyControllerIgnoresRequests() {
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    c.check();
    // The first check is still unanswered, so this one must not reach the service and the count
    // stays at 1.
    c.check();
    QCOMPARE(service->checks, 1);
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    // While the download is open, a check, a second download and an install are all dropped: the
    // counters remain at 1, 1 and 0.
    c.check();
    c.download();
    c.installAndRestart();
    QCOMPARE(service->checks, 1);
    QCOMPARE(service->downloads, 1);
    QCOMPARE(service->verifications, 0);
    // The target directory comes from the platform's temporary directory function, not from the
    // service.
    QCOMPARE(service->downloadDirectory, QStringLiteral("/tmp/user-temp"));
}

void TestUpdateController::disabledServiceDoesNothing() {
    auto service = std::make_shared<UpdateService>(QString(), UpdatePlatform::linuxDeb);
    UpdateController c(service, SystemLog().platform());
    QSignalSpy changed(&c, &UpdateController::changed);
    QVERIFY(!c.isEnabled());
    // Both modes are tried, because neither may change the phase or notify when the service is not
    // configured.
    c.check(true);
    c.check();
    QCOMPARE(c.phase(), UpdatePhase::idle);
    QCOMPARE(changed.size(), 0);
}

void TestUpdateController::skippedVersionIsOfferedAgainAfterARestart() {
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.skipVersion();
    QCOMPARE(c.phase(), UpdatePhase::idle);
    QVERIFY(!c.release());
    QCOMPARE(c.skippedVersion(), std::optional<QString>("1.2.0"));
    // The service offers the same version again, but this controller remembers that it was skipped
    // and reports "current" instead of "available".
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::current);

    // A second controller over the same service plays the part of the restarted program. It knows
    // nothing of the skipped version, which shows that the skip is held in the controller and not
    // stored.
    UpdateController restarted(service, system.platform());
    restarted.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(restarted.phase(), UpdatePhase::available);
}

void TestUpdateController::progressNotifiesOncePerWholePercent() {
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    // The spy is created after download(), so the change to the downloading phase is not counted
    // below.
    QSignalSpy changed(&c, &UpdateController::changed);
    // 0.004 and 0.009 lie below one percent and 0.011 just above it, so three reports give a
    // single notification. The stored progress is still the exact fraction last reported, 0.011.
    for (double f : {0.004, 0.009, 0.011})
        service->progress(f);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(c.progress(), 0.011);
    // Reaching 50 and then 100 percent adds one notification each, which takes the count from 1 to
    // 3.
    service->progress(0.5);
    service->progress(1.0);
    QCOMPARE(changed.size(), 3);
    c.dispose();
    service->progress(0.2); // after disposal: ignored
    QCOMPARE(c.progress(), 1.0);
}

void TestUpdateController::downloadOutcome() {
    LogCapture log;
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    QCOMPARE(c.phase(), UpdatePhase::downloading);
    service->pendingDownload.finish(Result<QString>::failure("Unexpected installer size"));
    QTRY_COMPARE(c.phase(), UpdatePhase::downloadFailed);
    QCOMPARE(log.lines, QStringList{"Update download failed: Unexpected installer size"});
    // A failed download keeps the release, so downloading again is allowed from downloadFailed
    // without a new check.
    c.download(); // "retry download"
    QCOMPARE(c.progress(), 0.0);
    service->pendingDownload.finish(Result<QString>("/tmp/x/keyquill.deb"));
    QTRY_COMPARE(c.phase(), UpdatePhase::ready);
    QCOMPARE(c.downloadedFile(), std::optional<QString>("/tmp/x/keyquill.deb"));
}

void TestUpdateController::postponeThenCheckForgetsTheDownload() {
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    c.postpone(); // not ready: nothing to postpone
    QCOMPARE(c.phase(), UpdatePhase::idle);
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    service->pendingDownload.finish(Result<QString>("/tmp/x/keyquill.deb"));
    QTRY_COMPARE(c.phase(), UpdatePhase::ready);
    c.postpone();
    QCOMPARE(c.phase(), UpdatePhase::idle);
    QVERIFY(c.release() && c.downloadedFile()); // both stay
    // A check is accepted after postponing, and it drops the file kept until then, even though the
    // version found is the same one.
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    QVERIFY(!c.downloadedFile()); // the same release must be downloaded again
}

// The rows cover each way an install can end. A successful one stays in the opening phase because
// the program is about to exit, and a failed verification sends the user back to downloading. Of
// the two launcher failures, a plain refusal writes no log line, while an exception is logged with
// its text.
void TestUpdateController::install_data() {
    QTest::addColumn<bool>("verified");
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<bool>("openThrows");
    QTest::addColumn<UpdatePhase>("phase");
    QTest::addColumn<bool>("exited");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("opened: exit 0") << true << true << false << UpdatePhase::opening << true << "";
    QTest::newRow("file changed since download")
        << false << true << false << UpdatePhase::downloadFailed << false << "";
    QTest::newRow("open refused") << true << false << false << UpdatePhase::openFailed << false
                                  << "";
    QTest::newRow("launcher error") << true << true << true << UpdatePhase::openFailed << false
                                    << "Installing the update failed: launcher crashed";
}

void TestUpdateController::install() {
    QFETCH(bool, verified);
    QFETCH(bool, exited);
    QFETCH(QString, logLine);
    LogCapture log;
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    QFETCH(bool, openSucceeds);
    QFETCH(bool, openThrows);
    system.openSucceeds = openSucceeds;
    system.openThrows = openThrows;
    UpdateController c(service, system.platform());
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    // The release is known but there is no file yet, so the request must stop before verification.
    c.installAndRestart(); // nothing downloaded yet
    QCOMPARE(service->verifications, 0);
    c.download();
    service->pendingDownload.finish(Result<QString>("/tmp/x/keyquill.deb"));
    QTRY_COMPARE(c.phase(), UpdatePhase::ready);

    c.installAndRestart();
    QCOMPARE(c.phase(), UpdatePhase::opening);
    service->pendingVerify.finish(verified);
    QTRY_VERIFY(service->pendingVerify.promise->future().isFinished());
    // On success the phase remains "opening", so waiting for a phase change alone would never end;
    // the recorded exit marks that case. The failing rows are recognised by leaving the phase.
    QTRY_VERIFY(c.phase() != UpdatePhase::opening || !system.exits.isEmpty());
    QTEST(c.phase(), "phase");
    // The file is handed to the launcher after it passed verification, and not at all when it
    // failed.
    QCOMPARE(system.opened, verified ? QStringList{"/tmp/x/keyquill.deb"} : QStringList{});
    QCOMPARE(system.exits, exited ? QList<int>{0} : QList<int>{});
    // A failed verification discards the downloaded file, whereas a refused or failing launcher
    // leaves it in place.
    QCOMPARE(c.downloadedFile().has_value(), verified);
    QCOMPARE(log.lines, logLine.isEmpty() ? QStringList{} : QStringList{logLine});
}

// The running system's platform when the host registered no URL launcher (none is in this
// test): the install ends as failed, with the reason in the log.
void TestUpdateController::installWithoutALauncherFails() {
    LogCapture log;
    auto service = std::make_shared<FakeService>();
    UpdateController c(service);
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    service->pendingDownload.finish(Result<QString>("/tmp/x/keyquill.deb"));
    QTRY_COMPARE(c.phase(), UpdatePhase::ready);
    c.installAndRestart();
    // Verification is answered with success, so the failure below can come only from the opening
    // step.
    service->pendingVerify.finish(true);
    QTRY_COMPARE(c.phase(), UpdatePhase::openFailed);
    QCOMPARE(log.lines, QStringList{"Installing the update failed: no URL launcher is registered"});
}

void TestUpdateController::disposeStopsAPendingInstall() {
    auto service = std::make_shared<FakeService>();
    SystemLog system;
    UpdateController c(service, system.platform());
    c.check();
    service->pendingCheck.finish(CheckResult(v120));
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    service->pendingDownload.finish(Result<QString>("/tmp/x/keyquill.deb"));
    QTRY_COMPARE(c.phase(), UpdatePhase::ready);
    c.installAndRestart();
    QSignalSpy changed(&c, &UpdateController::changed);
    int observed = 0;
    connect(&c, &UpdateController::changed, this, [&observed] { ++observed; });
    c.dispose();
    // The verification was already running when the controller was disposed. Its positive answer
    // must now lead neither to an open nor to an exit.
    service->pendingVerify.finish(true);
    // The test asserts that nothing happens, so there is no condition to poll for. The short wait
    // lets the event loop deliver anything still queued.
    QTest::qWait(20);
    QVERIFY(system.opened.isEmpty());
    QVERIFY(system.exits.isEmpty());
    QCOMPARE(observed, 0);
    // The count stays at the 1 from the beginning of the test, since a disposed controller no
    // longer passes requests on.
    c.check();
    QCOMPARE(service->checks, 1);
}

// The controller over the real service: a release found, downloaded and verified over HTTPS,
// then tampered with before installing.
void TestUpdateController::endToEndOverHttps() {
    TestCertificates certs;
    QVERIFY2(certs.ok(), qPrintable(certs.error()));
    HttpsTestServer server(certs);
    QVERIFY(server.isListening());
    // The real service checks size and digest, so the manifest below has to be built from these
    // very bytes.
    const QByteArray installer(50'000, 'k');
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    server.route("/linux/latest.json",
                 TestResponse(200, QStringLiteral(R"({"version":"1.1.10","size":%1,"sha256":"%2"})")
                                       .arg(installer.size())
                                       .arg(digest)
                                       .toUtf8()));
    server.route("/linux/1.1.10/keyquill.deb", TestResponse(200, installer));

    UpdateServiceOptions options;
    const QSslCertificate ca = certs.ca();
    // The CA is captured by value, so the factory does not refer back to certs. Setting the list
    // replaces the default authorities, leaving the test CA as the only one accepted.
    options.http = std::make_shared<NetworkUpdateHttp>([ca] {
        UpdateHttpClient client{std::make_unique<QNetworkAccessManager>()};
        client.ssl.setCaCertificates({ca});
        return client;
    });
    auto service =
        std::make_shared<UpdateService>(server.url().toString(), UpdatePlatform::linuxDeb, options);
    QTemporaryDir tmp;
    SystemLog system;
    auto platform = system.platform();
    // The real service writes files, so the fixed path from SystemLog is swapped for a directory
    // that is removed when the test ends.
    platform.temporaryDirectory = [&tmp] { return tmp.path(); };
    UpdateController c(service, platform);

    c.check(true);
    QTRY_COMPARE(c.phase(), UpdatePhase::available);
    c.download();
    QTRY_COMPARE_WITH_TIMEOUT(c.phase(), UpdatePhase::ready, 10000);
    QCOMPARE(c.progress(), 1.0);
    // Copied now, because the controller forgets the path when verification fails.
    const QString file = *c.downloadedFile();

    // Overwrites the byte at offset 10, a 'k', with 'X'. The file keeps its 50000 bytes, so the
    // size still matches and the digest alone reveals the change. Closing it writes the change out
    // before the controller reads the file.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(10);
    f.write("X");
    f.close();
    c.installAndRestart();
    QTRY_COMPARE(c.phase(), UpdatePhase::downloadFailed);
    QVERIFY(system.opened.isEmpty());

    // Downloading again from the failed state fetches an intact copy, which then passes
    // verification.
    c.download();
    QTRY_COMPARE_WITH_TIMEOUT(c.phase(), UpdatePhase::ready, 10000);
    c.installAndRestart();
    // Waits for the exit and not for a phase, because a successful install stays in "opening".
    QTRY_COMPARE(system.exits, QList<int>{0});
    QCOMPARE(system.opened, QStringList{*c.downloadedFile()});
}

// Supplies a core application without a GUI; its event loop is what the polling macros and the
// network replies run on.
QTEST_GUILESS_MAIN(TestUpdateController)
#include "tst_update_controller.moc"
