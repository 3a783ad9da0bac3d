#pragma once

#include "services/update_service.h"

#include <QSslConfiguration>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace keyquill {

// The HTTPS side of the updates, the one part of them that needs Qt Network. It is the network
// module's (libkeyquill_network.so, loaded by services/update_network_module on the first check
// or download); the update tests use it directly.

// An HTTPS client for one operation: a fresh manager, and the TLS settings its requests use.
struct UpdateHttpClient {
    std::unique_ptr<QNetworkAccessManager> manager;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
};
using UpdateHttpClientFactory = std::function<UpdateHttpClient()>;

// The transfers over QNetworkAccessManager, each with a client of its own that is closed when
// the transfer ends.
class NetworkUpdateHttp final : public UpdateHttp {
public:
    // Empty: a plain manager and the system's trusted certificates.
    explicit NetworkUpdateHttp(UpdateHttpClientFactory clientFactory = {});

    QFuture<Result<std::optional<UpdateRelease>>>
    fetchRelease(const QUrl& url, std::array<int, 3> current,
                 std::chrono::milliseconds timeout) const override;
    QFuture<Result<QString>> fetchInstaller(const QUrl& url, const UpdateRelease& release,
                                            const QString& directory, const QString& fileName,
                                            std::function<void(double)> onProgress,
                                            std::chrono::milliseconds timeout) const override;

private:
    UpdateHttpClient newClient() const;

    UpdateHttpClientFactory clientFactory_;
};

} // namespace keyquill
