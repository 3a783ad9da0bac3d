/*
 * Runs two kinds of HTTP GET for the updater, one that reads a release manifest into memory and
 * one that downloads an installer to disk, and reports each through a QFuture. A shared base
 * request drives the reply's signals through status check, body chunks and completion, while the
 * subclasses store the bytes and fulfil the promise. Each request ends once, in success or in the
 * first failure, closes its own network client and then deletes itself. That takes an event loop
 * on the calling thread, for the signals and for the deferred deletion.
 */
#include "update_http_client.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace keyquill {

namespace {

const QString unexpectedSize = QStringLiteral("Unexpected installer size");

// One GET over a fresh client: no redirects followed, no compression, TLS checked against the
// client's certificates, and a limit on every wait. Subclasses take the body and settle the
// result; the object deletes itself once settled.
class UpdateRequest : public QObject {
public:
    UpdateRequest(UpdateHttpClient client, std::chrono::milliseconds timeout)
        : timeout_(timeout)
        , client_(std::move(client)) {}

    void start(const QUrl& url, bool noCache) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // Setting this header by hand also turns off Qt's own decompression, so the bytes counted
        // later are the bytes the server sent.
        request.setRawHeader("Accept-Encoding", "identity");
        if (noCache)
            request.setRawHeader("Cache-Control", "no-cache");
        request.setSslConfiguration(client_.ssl);
        // Restarts with every byte that moves: covers connecting, the headers and each chunk.
        request.setTransferTimeout(int(timeout_.count()));
        // From here the reply belongs to the manager, which is its parent, so releasing the
        // manager in closeClient() frees both.
        reply_ = client_.manager->get(request);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateRequest::onHeaders);
        connect(reply_, &QNetworkReply::readyRead, this, &UpdateRequest::onReadyRead);
        connect(reply_, &QNetworkReply::finished, this, &UpdateRequest::onFinished);
    }

protected:
    virtual void headersArrived(const QNetworkReply& reply) = 0; // status is 200
    virtual void bodyArrived(const QByteArray& chunk) = 0;
    virtual void bodyComplete() = 0;
    virtual void failed(const QString& error) = 0;

    // Stops the transfer and reports the first failure; later failures are dropped.
    void fail(const QString& error) {
        if (settled_)
            return;
        // Set before the connection closes and failed() runs, so anything these trigger finds the
        // request already ended. Closing first also means no chunk can arrive while a subclass
        // cleans up.
        settled_ = true;
        closeClient();
        failed(error);
        deleteLater();
    }

    // The transfer went well and the result is set.
    void settle() {
        settled_ = true;
        closeClient();
        deleteLater();
    }

    // Closes the connection now (also used before slow work that follows the transfer).
    void closeClient() {
        if (reply_) {
            // abort() emits finished() at once. Without the disconnect, onFinished() would run in
            // the middle of closing.
            reply_->disconnect(this);
            reply_->abort();
            reply_ = nullptr;
        }
        // Deleted later: this may run inside one of the reply's own signals.
        if (client_.manager)
            client_.manager.release()->deleteLater();
    }

    // Limits each silent wait of a transfer; the manifest request also uses it as the limit for
    // its whole body.
    std::chrono::milliseconds timeout_;

private:
    // Reached from all three reply signals, since any of them may be the first to find a status;
    // headersSeen_ lets the rest run once. With no status yet it just returns, and onFinished()
    // reports the cause if none ever comes. Redirects are not followed, so a 302 ends here as
    // "HTTP 302".
    void onHeaders() {
        if (headersSeen_ || settled_ || !reply_)
            return;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        headersSeen_ = true;
        if (status.toInt() != 200) {
            // Stopped from the event loop: the reply is still setting its own error state.
            statusError_ = QStringLiteral("Update request failed: HTTP %1").arg(status.toInt());
            QMetaObject::invokeMethod(
                this, [this] { fail(statusError_); }, Qt::QueuedConnection);
            return;
        }
        headersArrived(*reply_);
    }

    void onReadyRead() {
        if (!headersSeen_)
            onHeaders();
        if (!statusError_.isEmpty()) {
            if (reply_)
                reply_->readAll(); // an error page is never kept
            return;
        }
        // Hands over at most 64 KiB at a time: 150000 waiting bytes arrive as 65536, 65536 and
        // 18928. bodyArrived() may fail the request, which clears reply_, so both conditions are
        // checked again before each read.
        while (!settled_ && reply_ && reply_->bytesAvailable() > 0)
            bodyArrived(reply_->read(64 * 1024));
    }

    void onFinished() {
        if (settled_ || !reply_)
            return;
        // Picks up a status that no earlier signal delivered. The status text is then preferred to
        // the reply's own error, which Qt also sets for codes such as 404.
        onHeaders();
        if (!statusError_.isEmpty()) {
            fail(statusError_);
            return;
        }
        if (settled_)
            return;
        const auto error = reply_->error();
        if (error == QNetworkReply::OperationCanceledError ||
            error == QNetworkReply::TimeoutError) {
            // Only the transfer time-out cancels a request that was not settled.
            fail(QStringLiteral("Update request timed out"));
            return;
        }
        if (error != QNetworkReply::NoError) {
            fail(reply_->errorString());
            return;
        }
        if (!headersSeen_) {
            fail(QStringLiteral("Update request failed: no HTTP status"));
            return;
        }
        // Drains what is still buffered, so bodyComplete() sees the whole body. A chunk may still
        // fail the request here, hence the check that follows.
        onReadyRead();
        if (!settled_)
            bodyComplete();
    }

    UpdateHttpClient client_;
    QNetworkReply* reply_ = nullptr;
    bool headersSeen_ = false;
    bool settled_ = false;
    // Filled when the status is not 200, and from then on body bytes are discarded. Both the
    // queued call and onFinished() may report it; whichever comes second is dropped by fail().
    QString statusError_;
};

// Collects the manifest in memory and answers with the release if it is newer than the running
// version. An empty optional is a success meaning there is nothing to offer, distinct from a
// failure.
class ManifestRequest final : public UpdateRequest {
public:
    using Outcome = Result<std::optional<UpdateRelease>>;

    ManifestRequest(UpdateHttpClient client, std::chrono::milliseconds timeout,
                    std::array<int, 3> current)
        : UpdateRequest(std::move(client), timeout)
        , current_(current) {
        promise_.start();
    }
    QFuture<Outcome> future() { return promise_.future(); }

private:
    void headersArrived(const QNetworkReply&) override {
        // The whole body has as long as one wait for headers.
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this,
                [this] { fail(QStringLiteral("Update request timed out")); });
        // The transfer time-out restarts with each byte, so a slow trickle could go on
        // indefinitely without this fixed limit.
        deadline_.start(timeout_);
    }
    void bodyArrived(const QByteArray& chunk) override {
        // Checked before appending, so body_ never grows past the limit; a body of exactly the
        // limit is accepted.
        if (body_.size() + chunk.size() > UpdateService::manifestLimit) {
            fail(QStringLiteral("Update manifest exceeds size limit"));
            return;
        }
        body_ += chunk;
    }
    void bodyComplete() override {
        deadline_.stop();
        Result<UpdateRelease> manifest = UpdateService::readManifest(body_);
        if (!manifest.ok()) {
            fail(manifest.error());
            return;
        }
        const auto version = UpdateService::parseVersion(manifest->version);
        std::optional<UpdateRelease> newer;
        if (version && UpdateService::isNewer(*version, current_))
            newer = std::move(manifest).value();
        promise_.addResult(Outcome(std::move(newer)));
        promise_.finish();
        settle();
    }
    void failed(const QString& error) override {
        deadline_.stop();
        promise_.addResult(Outcome::failure(error));
        promise_.finish();
    }

    std::array<int, 3> current_;
    QPromise<Outcome> promise_;
    QByteArray body_;
    QTimer deadline_;
};

// Writes the installer to "download.part" in a fresh folder, checks its size and contents, and
// only then gives it its final name. The future carries that final path; on failure the folder is
// removed again.
class InstallerDownload final : public UpdateRequest {
public:
    InstallerDownload(UpdateHttpClient client, std::chrono::milliseconds timeout,
                      UpdateRelease release, QString directory, QString installerName,
                      std::function<void(double)> onProgress)
        : UpdateRequest(std::move(client), timeout)
        , release_(std::move(release))
        , directory_(std::move(directory))
        , installerName_(std::move(installerName))
        , onProgress_(std::move(onProgress)) {
        promise_.start();
    }
    QFuture<Result<QString>> future() { return promise_.future(); }

private:
    void headersArrived(const QNetworkReply& reply) override {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        // A wrong announced size fails before any folder is made. A missing length is allowed,
        // because the received bytes are counted anyway.
        if (length.isValid() && length.toLongLong() != release_.size) {
            fail(unexpectedSize);
            return;
        }
        QTemporaryDir dir(QDir(directory_).filePath(QStringLiteral("keyquill-update-XXXXXX")));
        if (!dir.isValid()) {
            fail(QStringLiteral("Cannot create a download folder: ") + dir.errorString());
            return;
        }
        // The folder must outlive this local object: on success it holds the result, and on
        // failure failed() removes it, using folder_.
        dir.setAutoRemove(false);
        folder_ = dir.path();
        file_.setFileName(QDir(folder_).filePath(QStringLiteral("download.part")));
        if (!file_.open(QIODevice::WriteOnly))
            fail(file_.errorString());
    }

    void bodyArrived(const QByteArray& chunk) override {
        if (!file_.isOpen())
            return; // headers failed; nothing may be written
        // Counted before writing, so bytes beyond the expected size never reach the disk.
        received_ += chunk.size();
        if (received_ > release_.size) {
            fail(unexpectedSize);
            return;
        }
        if (file_.write(chunk) != chunk.size()) {
            fail(file_.errorString());
            return;
        }
        // Reports a fraction up to 1.0: 25 of 100 bytes gives 0.25. With an expected size of 0,
        // the first byte has already failed above, before this division.
        if (onProgress_)
            onProgress_(double(received_) / double(release_.size));
    }

    void bodyComplete() override {
        if (!file_.isOpen()) {
            fail(unexpectedSize);
            return;
        }
        // Write errors still held back by buffering show up here, while they can be reported.
        if (!file_.flush()) {
            fail(file_.errorString());
            return;
        }
        file_.close();
        if (received_ != release_.size) {
            fail(unexpectedSize);
            return;
        }
        // The connection is not needed during verification. The request is not settled yet, so the
        // steps below can still fail it.
        closeClient();
        const QString part = file_.fileName();
        // Verification runs on a pool thread with copies of its inputs, leaving the event loop
        // free. Passing `this` as context brings the continuation back to this object's thread,
        // where members and the promise may be touched.
        QtConcurrent::run([part, release = release_] {
            return UpdateService::verifyInstallerFile(part, release);
        }).then(this, [this, part](bool verified) {
            if (!verified) {
                fail(QStringLiteral("Installer verification failed"));
                return;
            }
            const QString target = QDir(folder_).filePath(installerName_);
            if (!QFile::rename(part, target)) {
                fail(QStringLiteral("Cannot rename the downloaded installer"));
                return;
            }
            promise_.addResult(Result<QString>(target));
            promise_.finish();
            settle();
        });
    }

    void failed(const QString& error) override {
        // Closed before the folder goes, so the file is not removed while open. folder_ is empty
        // if the failure came before the folder was made.
        file_.close();
        if (!folder_.isEmpty())
            QDir(folder_).removeRecursively(); // errors of the clean-up are ignored
        promise_.addResult(Result<QString>::failure(error));
        promise_.finish();
    }

    UpdateRelease release_;
    QString directory_;
    QString installerName_;
    std::function<void(double)> onProgress_;
    QPromise<Result<QString>> promise_;
    QString folder_;
    QFile file_;
    qint64 received_ = 0;
};

} // namespace

NetworkUpdateHttp::NetworkUpdateHttp(UpdateHttpClientFactory clientFactory)
    : clientFactory_(std::move(clientFactory)) {}

UpdateHttpClient NetworkUpdateHttp::newClient() const {
    if (clientFactory_)
        return clientFactory_();
    return UpdateHttpClient{std::make_unique<QNetworkAccessManager>()};
}

QFuture<Result<std::optional<UpdateRelease>>>
NetworkUpdateHttp::fetchRelease(const QUrl& url, std::array<int, 3> current,
                                std::chrono::milliseconds timeout) const {
    auto* request = new ManifestRequest(newClient(), timeout, current);
    // Taken before the start: afterwards the request manages its own lifetime, and the caller
    // keeps only the future.
    auto future = request->future();
    request->start(url, true);
    return future;
}

QFuture<Result<QString>>
NetworkUpdateHttp::fetchInstaller(const QUrl& url, const UpdateRelease& release,
                                  const QString& directory, const QString& fileName,
                                  std::function<void(double)> onProgress,
                                  std::chrono::milliseconds timeout) const {
    auto* request = new InstallerDownload(newClient(), timeout, release, directory, fileName,
                                          std::move(onProgress));
    auto future = request->future();
    // Unlike the manifest request, this one does not ask caches for a fresh copy.
    request->start(url, false);
    return future;
}

} // namespace keyquill
