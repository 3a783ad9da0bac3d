/*
 * Makes a throwaway certificate authority and server certificate, then serves canned HTTP
 * responses over TLS on a loopback port. A test builds TestCertificates, checks ok(), passes it to
 * HttpsTestServer, registers answers with route() and has its client trust ca(). An accepted
 * socket gathers bytes until a request head is complete; answer() then records the request, looks
 * up its path and writes the response, or withholds some or all of it. The server is driven by Qt
 * signals, so its thread's event loop must run for it to respond.
 */
#pragma once

// A small HTTPS server on 127.0.0.1 for tests of the update client, with a certificate
// authority made at test time by the openssl command line tool.

#include <QDir>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace keyquill::test {

// A test CA and a server certificate for 127.0.0.1 signed by it.
class TestCertificates {
public:
    // Runs the whole generation, up to three openssl processes, before returning. The other
    // getters are meaningful only when ok() is true.
    TestCertificates() { ok_ = make(); }
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    const QSslCertificate& ca() const { return ca_; }
    const QSslCertificate& server() const { return server_; }
    const QSslKey& serverKey() const { return key_; }

private:
    bool run(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(QStringLiteral("openssl"), args);
        // waitForFinished() is false both when openssl can't be started and when it runs past 30
        // seconds; a non-zero exit code counts as failure too.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            error_ = QStringLiteral("openssl %1: %2")
                         .arg(args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
            return false;
        }
        return true;
    }
    QByteArray read(const QString& name) {
        QFile f(QDir(dir_.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool make() {
        // -nodes leaves the private keys unencrypted, so QSslKey can read server.key without a
        // passphrase.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QFile ext(QDir(dir_.path()).filePath("server.ext"));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        // The IP entry is what lets a client match the certificate to the host 127.0.0.1. These
        // lines go in when the CA signs, through -extfile.
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\nkeyUsage=digitalSignature\n");
        ext.close();
        // The order matters: the CA key and certificate come first, then the server's key and
        // signing request, and the last step needs the files of both. The first failure skips the
        // rest.
        if (!run(QStringList{"req", "-x509"} + ec +
                 QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                             "/CN=KeyQuill Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                             "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) ||
            !run(QStringList{"req"} + ec +
                 QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj",
                             "/CN=127.0.0.1"}) ||
            !run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                  "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}))
            return false;
        ca_ = QSslCertificate(read("ca.pem"));
        server_ = QSslCertificate(read("server.pem"));
        key_ = QSslKey(read("server.key"), QSsl::Ec);
        // read() gives an empty array for a file it can't open, which ends up here as a null
        // certificate or key.
        if (ca_.isNull() || server_.isNull() || key_.isNull()) {
            error_ = QStringLiteral("could not read the test certificates");
            return false;
        }
        return true;
    }

    QTemporaryDir dir_;
    QSslCertificate ca_, server_;
    QSslKey key_;
    QString error_;
    bool ok_ = false;
};

// What the server answers for one path.
struct TestResponse {
    // Not explicit, so a route can be given as a plain status or a braced pair; the other fields
    // are set on a named object.
    TestResponse(int status = 200, QByteArray body = {})
        : status(status)
        , body(std::move(body)) {}
    int status;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Content-Length to declare; none declares the body's size; -1 declares nothing (the body
    // then ends when the connection closes).
    std::optional<qint64> contentLength;
    // Send only this many bytes of the body, then keep the connection open and silent.
    std::optional<qsizetype> stallAfter;
    // Accept the request but never answer it.
    bool silent = false;
};

struct TestRequest {
    QByteArray method;
    // The second word of the request line, query included: "/a?x=1" does not match a route for
    // "/a".
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
};

class HttpsTestServer final : public QObject {
public:
    explicit HttpsTestServer(const TestCertificates& certs) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(certs.server());
        conf.setPrivateKey(certs.serverKey());
        conf.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
        // Must be in place before clients connect, since an incoming connection gets the
        // configuration held at that moment.
        server_.setSslConfiguration(conf);
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (server_.hasPendingConnections())
                accept(qobject_cast<QSslSocket*>(server_.nextPendingConnection()));
        });
        // Port 0 lets the system pick a free one, so servers in parallel tests don't collide;
        // url() reads the port back.
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return listening_; }
    QUrl url(const QString& path = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    // The path is matched exactly, and a second call for the same path replaces the first
    // response.
    void route(const QByteArray& path, TestResponse response) {
        routes_.insert(path, std::move(response));
    }
    // In order of arrival, including requests that got a 404 or no answer, because answer()
    // records before it looks up the route.
    const QList<TestRequest>& requests() const { return requests_; }

private:
    void accept(QSslSocket* socket) {
        if (!socket)
            return;
        auto buffer = std::make_shared<QByteArray>();
        // The buffer is shared with the lambda and lives as long as this connection, so a head
        // split over several reads is pieced together.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            answer(socket, buffer->left(end));
            buffer->clear();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

    void answer(QSslSocket* socket, const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        TestRequest request;
        // Splitting at '\n' leaves a '\r' on the line, which trimmed() removes: "GET /feed
        // HTTP/1.1\r" gives method "GET" and path "/feed".
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Skips lines without a colon or with nothing before it. A repeated header name keeps
            // its last value.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        requests_ << request;
        const auto it = routes_.constFind(request.path);
        TestResponse response = it != routes_.constEnd() ? *it : TestResponse{404, "not found"};
        if (response.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        // For a 10-byte body, an unset contentLength declares 10, a value of 50 promises more than
        // is sent, and -1 omits the header.
        const qint64 declared = response.contentLength.value_or(response.body.size());
        if (declared >= 0)
            out += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (response.stallAfter) {
            // With a 10-byte body and stallAfter 4, the head still declares 10 by default but only
            // 4 bytes follow, so the client is left waiting.
            socket->write(out + response.body.left(*response.stallAfter));
            return; // stays open, says nothing more
        }
        socket->write(out + response.body);
        socket->disconnectFromHost(); // after the buffered bytes are written
    }

    QSslServer server_;
    QHash<QByteArray, TestResponse> routes_;
    QList<TestRequest> requests_;
    bool listening_ = false;
};

} // namespace keyquill::test
