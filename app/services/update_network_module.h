#pragma once

#include "services/update_service.h"

#include <QFuture>
#include <QString>

#include <memory>

namespace keyquill {

// The update transfers of the network module (libkeyquill_network.so beside libApp.so), which
// holds the HTTPS client: Qt Network and the libraries it brings along (Kerberos, the proxy
// resolver, ...) are loaded only when a check or download needs them, never with the program.
//
// The first transfer opens the module on a worker thread, since loading the libraries reads
// them from the disk; the transfer then starts on the thread that asked for it, once the module
// is in (at once when it already is). The module is opened once per object: when it cannot be,
// that transfer and every later one fail with "网络模块无法加载：" and the reason, and nothing
// else changes.
class UpdateNetworkModule final : public UpdateHttp {
public:
    explicit UpdateNetworkModule(QString path = defaultPath());
    ~UpdateNetworkModule() override;

    // libkeyquill_network.so in the folder of the library this code was loaded from: the App
    // library's lib/keyquill/, in the build tree and when installed.
    static QString defaultPath();
    // The running program's module, shared by its update services.
    static std::shared_ptr<const UpdateNetworkModule> shared();

    const QString& path() const { return path_; }

    QFuture<Result<std::optional<UpdateRelease>>>
    fetchRelease(const QUrl& url, std::array<int, 3> current,
                 std::chrono::milliseconds timeout) const override;
    QFuture<Result<QString>> fetchInstaller(const QUrl& url, const UpdateRelease& release,
                                            const QString& directory, const QString& fileName,
                                            std::function<void(double)> onProgress,
                                            std::chrono::milliseconds timeout) const override;

private:
    // The module's transfers, or why there are none; started by the first call.
    QFuture<Result<const UpdateHttp*>> loaded() const;
    template <class T>
    QFuture<T> whenLoaded(std::function<QFuture<T>(const UpdateHttp&)> start) const;

    struct Loading;
    QString path_;
    std::unique_ptr<Loading> loading_;
};

} // namespace keyquill
