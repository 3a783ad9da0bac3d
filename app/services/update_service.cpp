#include "services/update_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <simdjson.h>

#include <algorithm>
#include <optional>

namespace keyquill {

#ifndef KEYQUILL_UPDATE_BASE_URL
#define KEYQUILL_UPDATE_BASE_URL ""
#endif

QString updatePlatformName(UpdatePlatform platform) {
    return platform == UpdatePlatform::macos ? QStringLiteral("macos") : QStringLiteral("linux");
}

QString installerFileName(UpdatePlatform platform) {
    return platform == UpdatePlatform::macos ? QStringLiteral("keyquill.dmg")
                                             : QStringLiteral("keyquill.deb");
}

UpdatePlatform currentUpdatePlatform() {
#ifdef Q_OS_MACOS
    return UpdatePlatform::macos;
#else
    return UpdatePlatform::linuxDeb;
#endif
}

namespace {

const QString invalidManifest = QStringLiteral("Invalid update manifest");
const QString unexpectedSize = QStringLiteral("Unexpected installer size");

// One number of a version: "0", or up to nine ASCII digits without a leading zero.
std::optional<int> versionNumber(QStringView text) {
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// "x.y.z", the whole text: nothing before, between or after the three numbers.
std::optional<std::array<int, 3>> versionNumbers(QStringView text) {
    std::array<int, 3> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const bool last = i + 1 == out.size();
        const qsizetype end = last ? text.size() : text.indexOf(u'.');
        if (end < 0)
            return std::nullopt;
        const std::optional<int> number = versionNumber(text.first(end));
        if (!number)
            return std::nullopt;
        out[i] = *number;
        if (!last)
            text = text.sliced(end + 1);
    }
    return out;
}

// 64 lower-case hex digits, the whole text.
bool isSha256Text(QStringView text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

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
        request.setRawHeader("Accept-Encoding", "identity");
        if (noCache)
            request.setRawHeader("Cache-Control", "no-cache");
        request.setSslConfiguration(client_.ssl);
        // Restarts with every byte that moves: covers connecting, the headers and each chunk.
        request.setTransferTimeout(int(timeout_.count()));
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
            reply_->disconnect(this);
            reply_->abort();
            reply_ = nullptr;
        }
        // Deleted later: this may run inside one of the reply's own signals.
        if (client_.manager)
            client_.manager.release()->deleteLater();
    }

    std::chrono::milliseconds timeout_;

private:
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
        while (!settled_ && reply_ && reply_->bytesAvailable() > 0)
            bodyArrived(reply_->read(64 * 1024));
    }

    void onFinished() {
        if (settled_ || !reply_)
            return;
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
        onReadyRead();
        if (!settled_)
            bodyComplete();
    }

    UpdateHttpClient client_;
    QNetworkReply* reply_ = nullptr;
    bool headersSeen_ = false;
    bool settled_ = false;
    QString statusError_;
};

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
        deadline_.start(timeout_);
    }
    void bodyArrived(const QByteArray& chunk) override {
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
        if (length.isValid() && length.toLongLong() != release_.size) {
            fail(unexpectedSize);
            return;
        }
        QTemporaryDir dir(QDir(directory_).filePath(QStringLiteral("keyquill-update-XXXXXX")));
        if (!dir.isValid()) {
            fail(QStringLiteral("Cannot create a download folder: ") + dir.errorString());
            return;
        }
        dir.setAutoRemove(false);
        folder_ = dir.path();
        file_.setFileName(QDir(folder_).filePath(QStringLiteral("download.part")));
        if (!file_.open(QIODevice::WriteOnly))
            fail(file_.errorString());
    }

    void bodyArrived(const QByteArray& chunk) override {
        if (!file_.isOpen())
            return; // headers failed; nothing may be written
        received_ += chunk.size();
        if (received_ > release_.size) {
            fail(unexpectedSize);
            return;
        }
        if (file_.write(chunk) != chunk.size()) {
            fail(file_.errorString());
            return;
        }
        if (onProgress_)
            onProgress_(double(received_) / double(release_.size));
    }

    void bodyComplete() override {
        if (!file_.isOpen()) {
            fail(unexpectedSize);
            return;
        }
        if (!file_.flush()) {
            fail(file_.errorString());
            return;
        }
        file_.close();
        if (received_ != release_.size) {
            fail(unexpectedSize);
            return;
        }
        closeClient();
        const QString part = file_.fileName();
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

UpdateService::UpdateService(const QString& baseUrl, std::optional<UpdatePlatform> platform,
                             Options options)
    : baseUri_(parseBaseUrl(baseUrl))
    , currentVersion_(parseVersion(options.currentVersion))
    , platform_(platform)
    , options_(std::move(options)) {}

std::shared_ptr<UpdateService> UpdateService::forCurrentApp() {
    return std::make_shared<UpdateService>(QStringLiteral(KEYQUILL_UPDATE_BASE_URL),
                                           currentUpdatePlatform());
}

std::optional<QUrl> UpdateService::parseBaseUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    QUrl base = url;
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    return base;
}

std::optional<std::array<int, 3>> UpdateService::parseVersion(const QString& text) {
    return versionNumbers(text);
}

bool UpdateService::isNewer(const std::array<int, 3>& version, const std::array<int, 3>& current) {
    return version > current; // component by component from the left
}

Result<UpdateRelease> UpdateService::readManifest(const QByteArray& bytes) {
    if (!simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
        return Result<UpdateRelease>::failure(QStringLiteral("Update manifest is not valid UTF-8"));
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (const auto error = parser.parse(bytes.constData(), size_t(bytes.size())).get(doc))
        return Result<UpdateRelease>::failure(
            QStringLiteral("Update manifest is not valid JSON: ") +
            QString::fromUtf8(simdjson::error_message(error)));
    simdjson::dom::object object;
    if (doc.get(object))
        return Result<UpdateRelease>::failure(invalidManifest);
    std::string_view version, sha256, notes;
    int64_t size = 0;
    if (object["version"].get(version) || object["size"].get(size) || object["sha256"].get(sha256))
        return Result<UpdateRelease>::failure(invalidManifest);
    // "size" must be written as an integer: 1000.0 and "1000" are refused.
    if (!object["size"].is_int64() || size <= 0)
        return Result<UpdateRelease>::failure(invalidManifest);
    UpdateRelease release;
    release.version = QString::fromUtf8(version.data(), qsizetype(version.size()));
    release.sha256 = QString::fromUtf8(sha256.data(), qsizetype(sha256.size()));
    release.size = size;
    if (!isSha256Text(release.sha256) || !versionNumbers(release.version))
        return Result<UpdateRelease>::failure(invalidManifest);
    if (!object["notes"].get(notes))
        release.notes = QString::fromUtf8(notes.data(), qsizetype(notes.size()));
    return release;
}

UpdateHttpClient UpdateService::newClient() const {
    if (options_.clientFactory)
        return options_.clientFactory();
    return UpdateHttpClient{std::make_unique<QNetworkAccessManager>()};
}

QUrl UpdateService::resolve(const QString& relativePath) const {
    return baseUri_->resolved(
        QUrl(updatePlatformName(*platform_) + QLatin1Char('/') + relativePath));
}

QFuture<Result<std::optional<UpdateRelease>>> UpdateService::check() const {
    if (!isConfigured())
        return QtFuture::makeReadyFuture(Result<std::optional<UpdateRelease>>(std::nullopt));
    auto* request = new ManifestRequest(newClient(), options_.timeout, *currentVersion_);
    auto future = request->future();
    request->start(resolve(QStringLiteral("latest.json")), true);
    return future;
}

QFuture<Result<QString>> UpdateService::download(const UpdateRelease& release,
                                                 const QString& directory,
                                                 std::function<void(double)> onProgress) const {
    if (!isConfigured())
        return QtFuture::makeReadyFuture(
            Result<QString>::failure(QStringLiteral("Updates are not configured")));
    // The version names a path segment, so only a well-formed one is requested.
    if (!parseVersion(release.version) || release.size <= 0)
        return QtFuture::makeReadyFuture(Result<QString>::failure(invalidManifest));
    const QString installer = installerFileName(*platform_);
    auto* request = new InstallerDownload(newClient(), options_.timeout, release, directory,
                                          installer, std::move(onProgress));
    auto future = request->future();
    request->start(resolve(release.version + QLatin1Char('/') + installer), false);
    return future;
}

QFuture<bool> UpdateService::verifyInstaller(const QString& file,
                                             const UpdateRelease& release) const {
    return QtConcurrent::run([file, release] { return verifyInstallerFile(file, release); });
}

bool UpdateService::verifyInstallerFile(const QString& path, const UpdateRelease& release) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != release.size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    return total == release.size && QString::fromLatin1(hash.result().toHex()) == release.sha256;
}

} // namespace keyquill
