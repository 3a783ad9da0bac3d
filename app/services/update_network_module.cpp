/*
 * Passes update transfers on to an implementation held in a shared library that is opened on
 * demand. Both transfers go through whenLoaded, which takes the future from loaded() and either
 * starts the transfer or turns the load error into the transfer's own failure. Opening runs on a
 * worker, and its one outcome, good or bad, stays in Loading for later calls.
 */
#include "services/update_network_module.h"

#include "base/module_entry.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

#include <dlfcn.h>

namespace keyquill {

namespace {

// The module's entry point: its transfers, which live as long as the process.
using Entry = const UpdateHttp* (*)();
constexpr char entryName[] = "keyquillUpdateHttp";

// An object of this file, to ask the dynamic loader which file this code came from.
const char anchor = 0;

Result<const UpdateHttp*> openModule(const QString& path) {
    using Outcome = Result<const UpdateHttp*>;
    const Result<void*> entry = moduleEntry(path, entryName);
    if (!entry.ok())
        return Outcome::failure(entry.error());
    // The loader finds the entry by name alone, so nothing checks this cast: the exported function
    // must have exactly the signature of Entry.
    const UpdateHttp* http = reinterpret_cast<Entry>(entry.value())();
    if (!http)
        return Outcome::failure(path + QStringLiteral(": no entry point"));
    return http;
}

} // namespace

// Held through a pointer so that the const transfer methods can still start the load and store its
// future.
struct UpdateNetworkModule::Loading {
    std::once_flag started;
    QFuture<Result<const UpdateHttp*>> future;
};

UpdateNetworkModule::UpdateNetworkModule(QString path)
    : path_(std::move(path))
    , loading_(std::make_unique<Loading>()) {}

UpdateNetworkModule::~UpdateNetworkModule() = default;

QString UpdateNetworkModule::defaultPath() {
    // The address of anchor leads to the library containing this code; if the loader can't name
    // it, the executable's own folder is used.
    Dl_info info{};
    const QString library = dladdr(&anchor, &info) && info.dli_fname && *info.dli_fname
                                ? QFile::decodeName(info.dli_fname)
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(library).absolutePath() + QStringLiteral("/libkeyquill_network.so");
}

std::shared_ptr<const UpdateNetworkModule> UpdateNetworkModule::shared() {
    static const auto module = std::make_shared<const UpdateNetworkModule>();
    return module;
}

QFuture<Result<const UpdateHttp*>> UpdateNetworkModule::loaded() const {
    // Concurrent first callers wait here until the future is stored. The worker gets a copy of
    // path_, so it doesn't depend on this object.
    std::call_once(loading_->started,
                   [this] { loading_->future = QtConcurrent::run(openModule, path_); });
    return loading_->future;
}

template <class T>
QFuture<T>
UpdateNetworkModule::whenLoaded(std::function<QFuture<T>(const UpdateHttp&)> start) const {
    auto proceed = [start = std::move(start)](const Result<const UpdateHttp*>& http) {
        if (!http.ok())
            return QtFuture::makeReadyFuture(
                T::failure(QStringLiteral("网络模块无法加载：") + http.error()));
        return start(*http.value());
    };
    QFuture<Result<const UpdateHttp*>> module = loaded();
    if (module.isFinished())
        return proceed(module.result());
    // Made on this thread, so that the continuation, and the transfer it starts, run here.
    auto* context = new QObject;
    // The continuation is delivered through the calling thread's event loop, which must be
    // running. It captures no member, and unwrap() flattens the nested future.
    return module
        .then(context,
              [context, proceed](Result<const UpdateHttp*> http) {
                  // Deleted later because the continuation is running on behalf of this very
                  // object.
                  context->deleteLater();
                  return proceed(http);
              })
        .unwrap();
}

QFuture<Result<std::optional<UpdateRelease>>>
UpdateNetworkModule::fetchRelease(const QUrl& url, std::array<int, 3> current,
                                  std::chrono::milliseconds timeout) const {
    return whenLoaded<Result<std::optional<UpdateRelease>>>(
        [url, current, timeout](const UpdateHttp& http) {
            return http.fetchRelease(url, current, timeout);
        });
}

QFuture<Result<QString>>
UpdateNetworkModule::fetchInstaller(const QUrl& url, const UpdateRelease& release,
                                    const QString& directory, const QString& fileName,
                                    std::function<void(double)> onProgress,
                                    std::chrono::milliseconds timeout) const {
    // Captured by value, since the transfer may start after the caller's references are gone.
    return whenLoaded<Result<QString>>([=](const UpdateHttp& http) {
        return http.fetchInstaller(url, release, directory, fileName, onProgress, timeout);
    });
}

} // namespace keyquill
