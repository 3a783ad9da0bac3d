/*
 * Checks UpdateService against a real HTTPS server run by the test: which base addresses it
 * accepts, how it reads a manifest, and how it downloads and verifies an installer. A test sets up
 * routes on the server, calls the service and waits for the returned future with await(). The
 * certificates are made once for the whole run, while the server is replaced before each test, so
 * its list of requests starts empty. Many tests also look at that list or at the download
 * directory, to show that a failure sent nothing further or left nothing behind.
 */
#include "services/update_service.h"

#include "https_test_server.h"
#include "services/update_network_module.h"
#include "update_http_client.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QTest>

using namespace keyquill;
using namespace keyquill::test;
using namespace std::chrono_literals;

namespace {

// Gives 64 lower-case hex digits, the form the manifest requires; an upper-case digest is refused
// there.
QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// In the raw string the \n within the notes is a backslash and an n, that is, a JSON escape, which
// becomes a line break only when the service parses the manifest.
QByteArray manifestJson(const QString& version, qint64 size, const QString& digest) {
    return QStringLiteral(R"({"version":"%1","size":%2,"sha256":"%3","notes":"a\nb"})")
        .arg(version)
        .arg(size)
        .arg(digest)
        .toUtf8();
}

// Keeps the event loop running while it waits, so network replies can arrive. The limit of 10 s is
// above the 5 s that service() sets by default, so the service's own timeout is reported first. A
// future that never finishes aborts the run, as there is no T to return.
template <class T> T await(QFuture<T> future) {
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("the operation did not finish");
    return future.result();
}

// Hidden entries and directories are listed too, so a forgotten dot file or an empty subdirectory
// also counts as something left behind.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A digest in the accepted form, for tests in which no installer bytes are compared with it.
const QString digestA = QString(64, u'a');

} // namespace

class TestUpdateService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void baseUrl_data();
    void baseUrl();
    void unconfiguredServiceChecksNothing();

    void manifest_data();
    void manifest();
    void manifestRequestFollowsTheLayout();
    void statusOtherThan200Fails_data();
    void statusOtherThan200Fails();
    void manifestSizeLimit_data();
    void manifestSizeLimit();
    void stalledServerTimesOut_data();
    void stalledServerTimesOut();
    void untrustedCertificateFailsTheCheck();

    void downloadWritesAVerifiedInstaller();
    void failedDownloadLeavesNothingBehind_data();
    void failedDownloadLeavesNothingBehind();

    void verifyInstaller_data();
    void verifyInstaller();

    void moduleThatCannotBeLoaded_data();
    void moduleThatCannotBeLoaded();

private:
    // Builds a service that trusts the test server. Tests of stalled transfers pass a short
    // timeout; the others keep 5 s, so a slow machine does not fail them.
    UpdateService service(std::chrono::milliseconds timeout = 5s) const {
        UpdateServiceOptions options;
        options.timeout = timeout;
        // Copied into the factory, so the factory needs neither this object nor certs_ when it
        // makes a client.
        const QSslCertificate ca = certs_->ca();
        options.http = std::make_shared<NetworkUpdateHttp>([ca] {
            UpdateHttpClient client{std::make_unique<QNetworkAccessManager>()};
            client.ssl.setCaCertificates({ca}); // trust only the test CA
            return client;
        });
        // The base is given without a final slash, which the service adds itself; routes therefore
        // begin with /updates/linux/.
        return UpdateService(server_->url(QStringLiteral("/updates")).toString(),
                             UpdatePlatform::linuxDeb, options);
    }

    // Declared before the server that is built from it, so it is destroyed after that server.
    std::unique_ptr<TestCertificates> certs_;
    std::unique_ptr<HttpsTestServer> server_;
};

// Runs once, ahead of the tests. If the certificates cannot be made, Qt Test runs none of the test
// functions, which would otherwise fail with misleading network errors.
void TestUpdateService::initTestCase() {
    certs_ = std::make_unique<TestCertificates>();
    QVERIFY2(certs_->ok(), qPrintable(certs_->error()));
}

// Runs before each test function and each data row, so requests and routes from one row cannot
// reach the next. The new server is built before the assignment destroys the old one, so both
// exist for a moment.
void TestUpdateService::init() {
    server_ = std::make_unique<HttpsTestServer>(*certs_);
    QVERIFY(server_->isListening());
}

// Accepted are https addresses with a host, with or without a port and path. A query, a fragment
// or user information rules an address out, since file paths are appended to the base.
void TestUpdateService::baseUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base"); // empty: not accepted
    QTest::newRow("path gets a slash") << " https://u.example.com/kq "
                                       << "https://u.example.com/kq/";
    QTest::newRow("no path") << "https://u.example.com"
                             << "https://u.example.com/";
    // A slash already there is not doubled, and the port survives.
    QTest::newRow("port and slash kept") << "https://u.example.com:8443/a/"
                                         << "https://u.example.com:8443/a/";
    QTest::newRow("http") << "http://u.example.com/"
                          << "";
    QTest::newRow("query") << "https://u.example.com/?channel=beta"
                           << "";
    QTest::newRow("fragment") << "https://u.example.com/#x"
                              << "";
    QTest::newRow("user information") << "https://me:pw@u.example.com/"
                                      << "";
    QTest::newRow("no host") << "https:///path"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not a URL") << "https://u.example.com/a b\x01"
                               << "";
}

void TestUpdateService::baseUrl() {
    QFETCH(QString, text);
    QFETCH(QString, base);
    const UpdateService s(text, UpdatePlatform::macos);
    // The two answers must agree: a service is configured exactly when it has a base address.
    QCOMPARE(s.isConfigured(), !base.isEmpty());
    QCOMPARE(s.baseUri() ? s.baseUri()->toString() : QString(), base);
}

void TestUpdateService::unconfiguredServiceChecksNothing() {
    const UpdateService noPlatform(server_->url().toString(), std::nullopt);
    // The third option is the running version. "1.1" has two parts instead of three, so it cannot
    // be compared with a manifest and the service counts as not configured.
    const UpdateService badVersion(server_->url().toString(), UpdatePlatform::macos,
                                   UpdateServiceOptions{{}, 15s, QStringLiteral("1.1")});
    for (const UpdateService* s : {&noPlatform, &badVersion}) {
        QVERIFY(!s->isConfigured());
        const auto result = await(s->check());
        // Having no configuration is not an error: the check succeeds without a release, and no
        // request goes out.
        QVERIFY(result.ok());
        QVERIFY(!result.value());
    }
    QVERIFY(server_->requests().isEmpty());
    QCOMPARE(installerFileName(UpdatePlatform::macos), QStringLiteral("keyquill.dmg"));
    // Asks about the machine the test runs on, so this expectation holds on Linux.
    QCOMPARE(updatePlatformName(currentUpdatePlatform()), QStringLiteral("linux"));
}

// The expected outcomes fit a running version of 1.1.9. Versions must be three dot-separated
// numbers without leading zeros, digests 64 lower-case hex digits and sizes positive integers;
// anything else makes the whole manifest invalid instead of counting as "no update".
void TestUpdateService::manifest_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome"); // "newer", "none" or the start of the error text
    const QString invalid = QStringLiteral("Invalid update manifest");
    // Puts 64 letters a in place of the word DIGEST. Rows about the digest itself write it out,
    // because this helper would hide the fault they are testing.
    auto m = [](const char* json) {
        return QByteArray(json).replace("DIGEST", QString(64, u'a').toLatin1());
    };
    // Parts are compared as numbers: 10 is above 9, although as text "1.1.10" sorts before
    // "1.1.9".
    QTest::newRow("1.1.10 is newer")
        << m(R"({"version":"1.1.10","size":5,"sha256":"DIGEST"})") << "newer";
    // Notes of the wrong type are ignored and do not invalidate the manifest; the release arrives
    // with empty notes.
    QTest::newRow("1.2.0 is newer")
        << m(R"({"version":"1.2.0","size":5,"sha256":"DIGEST","notes":7})") << "newer";
    QTest::newRow("2.0.0 is newer")
        << m(R"({"version":"2.0.0","size":5,"sha256":"DIGEST"})") << "newer";
    QTest::newRow("same version") << m(R"({"version":"1.1.9","size":5,"sha256":"DIGEST"})")
                                  << "none";
    // The middle part decides, 0 against 1, so the 99 after it no longer matters.
    QTest::newRow("1.0.99 is older")
        << m(R"({"version":"1.0.99","size":5,"sha256":"DIGEST"})") << "none";
    QTest::newRow("leading zero") << m(R"({"version":"01.1.9","size":5,"sha256":"DIGEST"})")
                                  << invalid;
    QTest::newRow("two parts") << m(R"({"version":"1.1","size":5,"sha256":"DIGEST"})") << invalid;
    QTest::newRow("prefix letter")
        << m(R"({"version":"v1.2.0","size":5,"sha256":"DIGEST"})") << invalid;
    // The JSON escape turns into a real line break after parsing. A pattern that ends in $ may
    // accept such a text, so this row insists on a match up to the very end.
    QTest::newRow("trailing newline")
        << m(R"({"version":"1.2.0\n","size":5,"sha256":"DIGEST"})") << invalid;
    // Nine digits are the longest part accepted and ten are refused further down. The largest
    // nine-digit value, 999999999, still fits in a signed 32-bit integer, while ten digits can
    // exceed it.
    QTest::newRow("nine digits") << m(R"({"version":"123456789.0.0","size":5,"sha256":"DIGEST"})")
                                 << "newer";
    QTest::newRow("four parts") << m(R"({"version":"1.2.0.1","size":5,"sha256":"DIGEST"})")
                                << invalid;
    QTest::newRow("trailing dot") << m(R"({"version":"1.2.0.","size":5,"sha256":"DIGEST"})")
                                  << invalid;
    QTest::newRow("empty part") << m(R"({"version":"1..0","size":5,"sha256":"DIGEST"})") << invalid;
    // The middle character is a digit to Unicode but not to ASCII, so a test for digits in general
    // would wrongly accept it.
    QTest::newRow("full-width digit")
        << m(R"({"version":"1.２.0","size":5,"sha256":"DIGEST"})") << invalid;
    QTest::newRow("ten digits") << m(R"({"version":"1234567890.0.0","size":5,"sha256":"DIGEST"})")
                                << invalid;
    QTest::newRow("upper-case digest")
        << QByteArray(R"({"version":"1.2.0","size":5,"sha256":")") + QByteArray(64, 'A') + "\"}"
        << invalid;
    QTest::newRow("short digest") << QByteArray(R"({"version":"1.2.0","size":5,"sha256":"abc"})")
                                  << invalid;
    QTest::newRow("size 1.5") << m(R"({"version":"1.2.0","size":1.5,"sha256":"DIGEST"})")
                              << invalid;
    // Equal to 5 in value, yet refused: the size has to be written as an integer. Reading it
    // merely as a floating-point number would lose this difference.
    QTest::newRow("size 5.0") << m(R"({"version":"1.2.0","size":5.0,"sha256":"DIGEST"})")
                              << invalid;
    QTest::newRow("size as text") << m(R"({"version":"1.2.0","size":"1000","sha256":"DIGEST"})")
                                  << invalid;
    // A release of no bytes is refused here, although verifyInstaller() by itself accepts an empty
    // file of size 0.
    QTest::newRow("size 0") << m(R"({"version":"1.2.0","size":0,"sha256":"DIGEST"})") << invalid;
    QTest::newRow("size missing") << m(R"({"version":"1.2.0","sha256":"DIGEST"})") << invalid;
    QTest::newRow("version a number")
        << m(R"({"version":1,"size":5,"sha256":"DIGEST"})") << invalid;
    QTest::newRow("not an object") << QByteArray("[1,2]") << invalid;
    QTest::newRow("not JSON") << QByteArray("{version") << "Update manifest is not valid JSON";
    // The byte 0xff cannot occur in UTF-8. The encoding error has a message of its own, separate
    // from the one for malformed JSON.
    QTest::newRow("not UTF-8") << QByteArray("{\"notes\":\"\xff\"}")
                               << "Update manifest is not valid UTF-8";
}

void TestUpdateService::manifest() {
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    server_->route("/updates/linux/latest.json", TestResponse{200, body});
    const auto result = await(service().check());
    if (outcome == QLatin1String("newer") || outcome == QLatin1String("none")) {
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error()));
        QCOMPARE(result.value().has_value(), outcome == QLatin1String("newer"));
        if (result.value()) {
            QCOMPARE(result.value()->size, 5);
            QCOMPARE(result.value()->sha256, digestA);
            QCOMPARE(result.value()->notes, QString()); // absent or not a string
        }
    } else {
        QVERIFY(!result.ok());
        // Compares only the beginning, so the service may add details after the fixed part of the
        // message.
        QVERIFY2(result.error().startsWith(outcome), qPrintable(result.error()));
    }
}

void TestUpdateService::manifestRequestFollowsTheLayout() {
    // Replaces the notes with Chinese text around the same JSON escape. This checks two steps at
    // once: decoding the bytes as UTF-8 and turning the escape into a line break.
    server_->route(
        "/updates/linux/latest.json",
        TestResponse{200, manifestJson("1.2.0", 3, digestA).replace("a\\nb", "修复\\n新增")});
    const auto result = await(service().check());
    QVERIFY(result.ok() && result.value());
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    QCOMPARE(*result.value(), (UpdateRelease{"1.2.0", 3, digestA, QStringLiteral("修复\n新增")}));
    QCOMPARE(server_->requests().size(), 1);
    const TestRequest& r = server_->requests().first();
    QCOMPARE(r.method, "GET");
    // "identity" asks the server to send the body without compression, so the bytes received are
    // the bytes to be counted. The second header asks caches not to answer with an old manifest.
    QCOMPARE(r.headers.value("accept-encoding"), "identity");
    QCOMPARE(r.headers.value("cache-control"), "no-cache");
}

void TestUpdateService::statusOtherThan200Fails_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("redirect") << 302;
    QTest::newRow("not found") << 404;
    QTest::newRow("server error") << 500;
}

void TestUpdateService::statusOtherThan200Fails() {
    QFETCH(int, status);
    TestResponse moved(status, "moved");
    moved.headers = {{"Location", server_->url("/elsewhere").toEncoded()}};
    server_->route("/updates/linux/latest.json", moved);
    // A perfectly valid manifest waits at the redirect target. If the service followed the 302,
    // the check would succeed and a second request would be recorded.
    server_->route("/elsewhere", TestResponse{200, manifestJson("1.2.0", 3, digestA)});
    const auto result = await(service().check());
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), QStringLiteral("Update request failed: HTTP %1").arg(status));
    QCOMPARE(server_->requests().size(), 1); // the redirect was not followed
}

// The limit is 16 KiB and inclusive: 16384 bytes pass and one more fails.
void TestUpdateService::manifestSizeLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("16384 bytes") << 16384 << true;
    QTest::newRow("16385 bytes") << 16385 << false;
    QTest::newRow("1 MiB") << (1 << 20) << false;
}

void TestUpdateService::manifestSizeLimit() {
    QFETCH(int, size);
    QFETCH(bool, accepted);
    QByteArray body = manifestJson("1.2.0", 3, digestA);
    // Removes the closing brace, fills up with spaces and puts the brace back. With n bytes left
    // after the removal, size - n - 1 spaces and one brace bring the total to exactly size, and
    // JSON allows the blanks.
    body.chop(1);
    body += QByteArray(size - body.size() - 1, ' ') + '}'; // valid JSON padded to the size
    QCOMPARE(body.size(), size);
    // Declared nothing, so the client can only count what arrives.
    TestResponse response(200, body);
    response.contentLength = -1;
    server_->route("/updates/linux/latest.json", response);
    const auto result = await(service().check());
    QCOMPARE(result.ok(), accepted);
    if (!accepted)
        QCOMPARE(result.error(), QStringLiteral("Update manifest exceeds size limit"));
}

void TestUpdateService::stalledServerTimesOut_data() {
    QTest::addColumn<bool>("headersSent");
    QTest::newRow("no answer at all") << false;
    QTest::newRow("body stops halfway") << true;
}

// Either the server never answers or it stops after 10 bytes of the body. Both must end in the
// same message, so the timeout has to cover the body as well as the wait for headers.
void TestUpdateService::stalledServerTimesOut() {
    QFETCH(bool, headersSent);
    TestResponse response{200, manifestJson("1.2.0", 3, digestA)};
    if (headersSent)
        response.stallAfter = 10;
    else
        response.silent = true;
    server_->route("/updates/linux/latest.json", response);
    // 300 ms keeps the test quick and stays far below the 10 s after which await() would abort.
    const auto result = await(service(300ms).check());
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), QStringLiteral("Update request timed out"));
}

void TestUpdateService::untrustedCertificateFailsTheCheck() {
    // The manifest offered is valid, so the check can fail only because of the certificate.
    server_->route("/updates/linux/latest.json",
                   TestResponse{200, manifestJson("1.2.0", 3, digestA)});
    // The system's trusted authorities do not include the test CA.
    UpdateServiceOptions options;
    options.http = std::make_shared<NetworkUpdateHttp>();
    const UpdateService untrusting(server_->url(QStringLiteral("/updates")).toString(),
                                   UpdatePlatform::linuxDeb, options);
    const auto result = await(untrusting.check());
    QVERIFY(!result.ok());
    // Looks for a single word, because the rest of the message comes from the TLS library and may
    // differ between systems.
    QVERIFY2(result.error().contains(QLatin1String("SSL")), qPrintable(result.error()));
    QVERIFY(server_->requests().isEmpty()); // nothing was sent over the untrusted connection
}

void TestUpdateService::downloadWritesAVerifiedInstaller() {
    QByteArray installer(300'000, Qt::Uninitialized);
    // Multiplying by 7 and keeping the low byte runs through all 256 values, for example 7 for i =
    // 1 and 3 for i = 37 (259 - 256). Zero bytes and values above 127 are thus included, which any
    // treatment as text would damage.
    for (int i = 0; i < installer.size(); ++i)
        installer[i] = char(i * 7);
    server_->route("/updates/linux/1.2.0/keyquill.deb", TestResponse{200, installer});
    const UpdateRelease release{"1.2.0", installer.size(), sha256(installer), {}};
    QTemporaryDir tmp;
    QList<double> progress;
    const auto result =
        await(service().download(release, tmp.path(), [&](double f) { progress << f; }));
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error()));

    const QFileInfo file(result.value());
    QCOMPARE(file.fileName(), QStringLiteral("keyquill.deb"));
    // The installer keeps its plain name and lies in a subdirectory of its own, directly inside
    // the directory passed in.
    QVERIFY(file.dir().dirName().startsWith(QLatin1String("keyquill-update-")));
    QCOMPARE(file.dir().absolutePath(), QDir(tmp.path()).absoluteFilePath(file.dir().dirName()));
    QCOMPARE(entries(file.dir().path()), QStringList{"keyquill.deb"}); // no "download.part" left
    QFile f(file.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), installer);

    QVERIFY(!progress.isEmpty());
    // Progress may repeat a value but never goes back, and it ends at exactly 1.0.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QCOMPARE(progress.last(), 1.0);
    // Unlike the manifest request, the installer request does not ask caches to step aside, but it
    // too asks for an uncompressed body.
    QVERIFY(!server_->requests().first().headers.contains("cache-control"));
    QCOMPARE(server_->requests().first().headers.value("accept-encoding"), "identity");
}

// The release under test always promises 1000 bytes of 'x', and each row breaks that promise or
// the transfer in one way.
void TestUpdateService::failedDownloadLeavesNothingBehind_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("declaredLength"); // -2: the body's size, -1: none
    QTest::addColumn<int>("stallAfter");        // -1: no stall
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QByteArray body(1000, 'x');
    const QString size = QStringLiteral("Unexpected installer size");
    // The length announced in the header is 999 while the release says 1000, so the mismatch is
    // visible before any of the body is read.
    QTest::newRow("declared length differs") << body.left(999) << qint64(-2) << -1 << 200 << size;
    // Without an announced length the service has to count: 1001 bytes are one too many here, and
    // 999 are one too few in the next row.
    QTest::newRow("one byte too many, undeclared") << body + 'y' << qint64(-1) << -1 << 200 << size;
    QTest::newRow("one byte short, undeclared")
        << body.left(999) << qint64(-1) << -1 << 200 << size;
    // The size is right and the content is not, so the digest comparison has to catch it.
    QTest::newRow("wrong digest") << QByteArray(1000, 'z') << qint64(-2) << -1 << 200
                                  << "Installer verification failed";
    QTest::newRow("body stalls") << body << qint64(-2) << 400 << 200 << "Update request timed out";
    QTest::newRow("not found") << body << qint64(-2) << -1 << 404
                               << "Update request failed: HTTP 404";
}

void TestUpdateService::failedDownloadLeavesNothingBehind() {
    QFETCH(QByteArray, body);
    QFETCH(qint64, declaredLength);
    QFETCH(int, stallAfter);
    QFETCH(int, status);
    TestResponse response{status, body};
    // -2 leaves the response as constructed, announcing the body's real size; -1 is passed on and
    // means that no length is announced.
    if (declaredLength != -2)
        response.contentLength = declaredLength;
    if (stallAfter >= 0)
        response.stallAfter = stallAfter;
    server_->route("/updates/linux/1.2.0/keyquill.deb", response);
    // The release describes this content whatever the row serves, which is what makes the altered
    // bodies wrong.
    const QByteArray expected(1000, 'x');
    const UpdateRelease release{"1.2.0", expected.size(), sha256(expected), {}};
    QTemporaryDir tmp;
    // A short timeout only where the body stalls: elsewhere a loaded machine must not time out.
    const auto result =
        await(service(stallAfter >= 0 ? 300ms : 5s).download(release, tmp.path(), {}));
    QVERIFY(!result.ok());
    QTEST(result.error(), "error");
    // Not even the subdirectory made for the download may remain, since entries() lists
    // directories as well.
    QCOMPARE(entries(tmp.path()), QStringList{});
}

// Size and digest must both match, and a missing file gives a plain false, not an error.
void TestUpdateService::verifyInstaller_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("verified");
    const QByteArray content("installer bytes");
    QTest::newRow("exact") << content << qint64(content.size()) << false << true;
    // An empty file passes when the size is 0 and the digest is that of no bytes.
    QTest::newRow("empty file, size 0") << QByteArray() << qint64(0) << false << true;
    QTest::newRow("size differs") << content << qint64(content.size() + 1) << false << false;
    // Differs in the case of one letter and has the same length, so the size check cannot tell the
    // two apart.
    QTest::newRow("digest differs")
        << QByteArray("Installer bytes") << qint64(content.size()) << false << false;
    QTest::newRow("missing file") << content << qint64(content.size()) << true << false;
}

void TestUpdateService::verifyInstaller() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(bool, missing);
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath("keyquill.deb");
    // The file object is destroyed at the end of this block, which writes and closes the file
    // before the service reads it.
    if (!missing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The digest belongs to the intended content and not to the column's bytes; otherwise the
    // "digest differs" row would match itself. Only the empty-file row uses the digest of no
    // bytes.
    const UpdateRelease release{"1.2.0",
                                size,
                                sha256(QTest::currentDataTag() == QByteArray("empty file, size 0")
                                           ? QByteArray()
                                           : QByteArray("installer bytes")),
                                {}};
    QTEST(await(service().verifyInstaller(path, release)), "verified");
}

// Two ways for loading to fail: there is no file at the path, or the file there is not a shared
// library.
void TestUpdateService::moduleThatCannotBeLoaded_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a library") << QByteArray("not ELF");
}

// Without its network module the service checks and downloads nothing, and says why every
// time.
void TestUpdateService::moduleThatCannotBeLoaded() {
    QFETCH(QByteArray, content);
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("libkeyquill_network.so"));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A valid update is on offer, so a working module would find it and the failure can be put
    // down to the module.
    server_->route("/updates/linux/latest.json",
                   TestResponse{200, manifestJson("1.2.0", 3, digestA)});
    UpdateServiceOptions options;
    options.http = std::make_shared<UpdateNetworkModule>(path);
    const UpdateService s(server_->url(QStringLiteral("/updates")).toString(),
                          UpdatePlatform::linuxDeb, options);
    // A module that cannot be loaded does not count as missing configuration, so the check reports
    // an error instead of "no update".
    QVERIFY(s.isConfigured());
    const QString unavailable = QStringLiteral("网络模块无法加载：");
    // The second attempt must give the full message again, path included, and must not be cut
    // short by the first failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto checked = await(s.check());
        QVERIFY(!checked.ok());
        QVERIFY2(checked.error().startsWith(unavailable) && checked.error().contains(path),
                 qPrintable(checked.error()));
    }
    // A directory separate from tmp, which in one row already holds the module file and so would
    // not be empty.
    QTemporaryDir downloads;
    const auto downloaded =
        await(s.download(UpdateRelease{"1.2.0", 3, digestA, {}}, downloads.path(), [](double) {}));
    QVERIFY(!downloaded.ok());
    QVERIFY2(downloaded.error().startsWith(unavailable), qPrintable(downloaded.error()));
    QCOMPARE(entries(downloads.path()), QStringList{});
    // Neither the checks nor the download reached the server.
    QVERIFY(server_->requests().isEmpty());
}

// Runs the tests with a core application and no GUI; the service's network traffic and await()
// depend on its event loop.
QTEST_GUILESS_MAIN(TestUpdateService)
#include "tst_update_service.moc"
