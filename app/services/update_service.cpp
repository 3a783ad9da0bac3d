/*
 * Decides which update addresses to ask for, reads the manifest and checks a downloaded installer,
 * while the transfers themselves are left to the UpdateHttp in the options. check() and download()
 * test isConfigured() first, because resolve() and the calls after it dereference the optional
 * base address, platform and version unchecked. Manifest reading and installer checking use no
 * state of the service. The manifest's size and hash are what verifyInstallerFile later compares
 * the file with.
 */
#include "services/update_service.h"

#include "services/update_network_module.h"

#include <QCryptographicHash>
#include <QFile>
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

// One number of a version: "0", or up to nine ASCII digits without a leading zero.
std::optional<int> versionNumber(QStringView text) {
    // Nine digits at most keep the value inside an int: 999999999 fits, while ten digits might
    // not. "0" passes and "07" does not.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For "120" the value goes 1, 12, 120.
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
    // Upper case is refused because verifyInstallerFile compares the hash as text with the
    // lower-case output of toHex().
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

} // namespace

// The current version is parsed from options before options_ takes it over. Members are
// initialised in the order of their declaration, not of this list, so currentVersion_ has to be
// declared before options_.
UpdateService::UpdateService(const QString& baseUrl, std::optional<UpdatePlatform> platform,
                             Options options)
    : baseUri_(parseBaseUrl(baseUrl))
    , currentVersion_(parseVersion(options.currentVersion))
    , platform_(platform)
    , options_(std::move(options)) {
    if (!options_.http)
        options_.http = UpdateNetworkModule::shared();
}

std::shared_ptr<UpdateService> UpdateService::forCurrentApp() {
    return std::make_shared<UpdateService>(QStringLiteral(KEYQUILL_UPDATE_BASE_URL),
                                           currentUpdatePlatform());
}

// Accepts only an https address with a host and without user info, query or fragment. The closing
// slash matters to resolve(): relative to "/app" the last segment would be replaced, giving
// "/linux/latest.json", while "/app/" gives "/app/linux/latest.json".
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

// Compares numbers, not text, so 1.10.0 is newer than 1.9.9. Equal versions are not newer.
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
    // Each get() returns an error code that is non-zero when the field is missing or has another
    // type, so all three fields are required.
    if (object["version"].get(version) || object["size"].get(size) || object["sha256"].get(sha256))
        return Result<UpdateRelease>::failure(invalidManifest);
    // "size" must be written as an integer: 1000.0 and "1000" are refused.
    if (!object["size"].is_int64() || size <= 0)
        return Result<UpdateRelease>::failure(invalidManifest);
    UpdateRelease release;
    // The string views point into memory owned by the parser, so the text is copied while the
    // parser still exists.
    release.version = QString::fromUtf8(version.data(), qsizetype(version.size()));
    release.sha256 = QString::fromUtf8(sha256.data(), qsizetype(sha256.size()));
    release.size = size;
    if (!isSha256Text(release.sha256) || !versionNumbers(release.version))
        return Result<UpdateRelease>::failure(invalidManifest);
    // Notes are optional: when they are missing or not a string, the release is still accepted and
    // its notes stay as they were.
    if (!object["notes"].get(notes))
        release.notes = QString::fromUtf8(notes.data(), qsizetype(notes.size()));
    return release;
}

// With the Linux platform, "1.4.0/keyquill.deb" becomes "linux/1.4.0/keyquill.deb" below the base
// address. The base and the platform must both be set.
QUrl UpdateService::resolve(const QString& relativePath) const {
    return baseUri_->resolved(
        QUrl(updatePlatformName(*platform_) + QLatin1Char('/') + relativePath));
}

QFuture<Result<std::optional<UpdateRelease>>> UpdateService::check() const {
    // An unconfigured service answers with a success that holds no release, whereas download()
    // answers with a failure.
    if (!isConfigured())
        return QtFuture::makeReadyFuture(Result<std::optional<UpdateRelease>>(std::nullopt));
    return options_.http->fetchRelease(resolve(QStringLiteral("latest.json")), *currentVersion_,
                                       options_.timeout);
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
    return options_.http->fetchInstaller(resolve(release.version + QLatin1Char('/') + installer),
                                         release, directory, installer, std::move(onProgress),
                                         options_.timeout);
}

QFuture<bool> UpdateService::verifyInstaller(const QString& file,
                                             const UpdateRelease& release) const {
    // Reading and hashing a whole installer takes time, so it runs on a worker. The lambda owns
    // copies of its inputs and doesn't need the service to stay alive.
    return QtConcurrent::run([file, release] { return verifyInstallerFile(file, release); });
}

bool UpdateService::verifyInstallerFile(const QString& path, const UpdateRelease& release) {
    QFile file(path);
    // Comparing the size first rejects a truncated or oversized file without hashing it.
    if (!file.open(QIODevice::ReadOnly) || file.size() != release.size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // One buffer of 1 MiB is reused, so memory use doesn't grow with the installer.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        // A negative count is a read error and fails the check; zero is the end of the file.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    // The bytes actually read are counted again, as the file may have changed length since its
    // size was taken.
    return total == release.size && QString::fromLatin1(hash.result().toHex()) == release.sha256;
}

} // namespace keyquill
