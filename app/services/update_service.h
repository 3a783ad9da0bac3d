#pragma once

#include "base/result.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace keyquill {

// The platform an installer is built for: its name is the first path segment on the update
// server, and each has its installer's file name.
// (`linux` itself is a predefined macro in some compilers' modes.)
enum class UpdatePlatform { macos, linuxDeb };

QString updatePlatformName(UpdatePlatform platform);
QString installerFileName(UpdatePlatform platform);
// The platform this program was built for.
UpdatePlatform currentUpdatePlatform();

// A release offered by the update server's manifest.
struct UpdateRelease {
    QString version; // x.y.z
    qint64 size = 0; // bytes of the installer
    QString sha256;  // 64 lower-case hex digits
    QString notes;   // lines separated by "\n"; may be empty
    friend bool operator==(const UpdateRelease&, const UpdateRelease&) = default;
};

// The transfers of the updates, the part that needs Qt Network: each GET runs over an HTTPS
// client of its own, follows no redirect, asks for no compression, fails on any status but 200
// and limits every wait to `timeout` (connecting, the headers, each chunk of the body). The
// program's lives in the network module (UpdateNetworkModule; host/update_http_client), so the
// rest of the update service needs Qt Core only. Start a transfer on a thread
// with an event loop; its future finishes there.
class UpdateHttp {
public:
    virtual ~UpdateHttp() = default;

    // Reads the manifest at `url`, bypassing caches, within UpdateService::manifestLimit bytes
    // and one `timeout` for the whole body: its release when it is newer than `current`, none
    // when it is not.
    virtual QFuture<Result<std::optional<UpdateRelease>>>
    fetchRelease(const QUrl& url, std::array<int, 3> current,
                 std::chrono::milliseconds timeout) const = 0;
    // Downloads the installer at `url` into a new "keyquill-update-*" folder inside `directory`,
    // as `fileName`, and returns its path once its size and digest match the release's. A
    // failure leaves no folder behind.
    virtual QFuture<Result<QString>> fetchInstaller(const QUrl& url, const UpdateRelease& release,
                                                    const QString& directory,
                                                    const QString& fileName,
                                                    std::function<void(double)> onProgress,
                                                    std::chrono::milliseconds timeout) const = 0;
};

struct UpdateServiceOptions {
    // None: the network module beside the App library (UpdateNetworkModule::shared()), loaded
    // on the first check or download.
    std::shared_ptr<const UpdateHttp> http;
    // Limit for connecting, for the response headers, for the whole manifest body and for the
    // gap between two chunks of the installer.
    std::chrono::milliseconds timeout{15'000};
    QString currentVersion = QStringLiteral("1.1.9");
};

// Talks to the update endpoint: reads the manifest "latest.json", downloads an installer into
// a fresh temporary folder and verifies its size and SHA-256 digest. It keeps no state between
// operations; every check and download uses its own client and closes it at the end. The
// transfers go through the options' UpdateHttp: when the network module cannot be loaded, they
// fail with the reason.
//
// Server layout below the base URL B: B + platform + "/latest.json" and
// B + platform + "/" + version + "/" + installer file name.
class UpdateService {
public:
    using Options = UpdateServiceOptions;

    UpdateService(const QString& baseUrl, std::optional<UpdatePlatform> platform,
                  Options options = {});
    virtual ~UpdateService() = default;

    // The service of the running program: the build-time update base URL, this platform and
    // version "1.1.9". An empty base URL leaves it unconfigured.
    static std::shared_ptr<UpdateService> forCurrentApp();

    // Configured: a usable base URL, a parsable running version and a platform.
    bool isConfigured() const { return baseUri_ && currentVersion_ && platform_; }
    const std::optional<QUrl>& baseUri() const { return baseUri_; }

    // The manifest's release when it is newer than the running version; none when it is not or
    // when the service is not configured.
    virtual QFuture<Result<std::optional<UpdateRelease>>> check() const;
    // Downloads the release's installer into a new "keyquill-update-*" folder inside
    // `directory` and returns the verified file's path. A failure leaves no folder behind.
    virtual QFuture<Result<QString>> download(const UpdateRelease& release,
                                              const QString& directory,
                                              std::function<void(double)> onProgress) const;
    // True when the file has exactly the release's size and digest; false when it differs,
    // is missing or cannot be read. Runs off the UI thread.
    virtual QFuture<bool> verifyInstaller(const QString& file, const UpdateRelease& release) const;
    // The same, synchronous; streams the file through the digest.
    static bool verifyInstallerFile(const QString& file, const UpdateRelease& release);

    // Accepts only an https URL with a host and without user information, query or fragment;
    // the path always ends with "/".
    static std::optional<QUrl> parseBaseUrl(const QString& text);
    static std::optional<std::array<int, 3>> parseVersion(const QString& text);
    // Validates a manifest (raw bytes of "latest.json") into a release.
    static Result<UpdateRelease> readManifest(const QByteArray& bytes);
    // True when `version` (x.y.z, valid) is newer than `current`.
    static bool isNewer(const std::array<int, 3>& version, const std::array<int, 3>& current);

    static constexpr qsizetype manifestLimit = 16384;

private:
    QUrl resolve(const QString& relativePath) const;

    std::optional<QUrl> baseUri_;
    std::optional<std::array<int, 3>> currentVersion_;
    std::optional<UpdatePlatform> platform_;
    Options options_;
};

} // namespace keyquill
