// The update manifest as the server sends it, and the texts read as a version and a base URL.
#include "fuzz_support.h"

#include "services/update_service.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::fileBytes(data, size);
    const Result<UpdateRelease> release = UpdateService::readManifest(bytes);
    if (release.ok()) {
        // A release the manifest offers has a version the service can compare.
        const auto version = UpdateService::parseVersion(release->version);
        FUZZ_CHECK(version.has_value());
        for (int part : *version)
            FUZZ_CHECK(part >= 0);
        FUZZ_CHECK(release->size > 0);
        FUZZ_CHECK(release->sha256.size() == 64);
        (void)UpdateService::isNewer(*version, {1, 1, 9});
    }
    const QString text = fuzz::utf8Text(data, size);
    if (const auto version = UpdateService::parseVersion(text))
        for (int part : *version)
            FUZZ_CHECK(part >= 0);
    if (const auto base = UpdateService::parseBaseUrl(text)) {
        FUZZ_CHECK(base->scheme() == QLatin1String("https"));
        FUZZ_CHECK(base->path().endsWith(u'/'));
        FUZZ_CHECK(!base->host().isEmpty());
    }
    return 0;
}
