#include "audio_module.h"

#include "base/debug_log.h"
#include "base/result.h"
#include "services/plugin_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include <dlfcn.h>

namespace keyquill {

namespace {

using Register = void (*)(PluginRegistry*);

std::shared_future<Result<Register>>& loading() {
    static std::shared_future<Result<Register>> future;
    return future;
}

// The module's entry point, or why it cannot be had.
Result<Register> load() {
    // The module sits in lib/keyquill/ beside the program's bin/, in the build tree and when
    // installed.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString path =
        QFileInfo(program).absolutePath() + QStringLiteral("/../lib/keyquill/libkeyquill_audio.so");
    const QString noEntryPoint = QStringLiteral("no entry point");
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const QString error = QString::fromLocal8Bit(dlerror());
        return Result<Register>::failure(error.isEmpty() ? noEntryPoint : error);
    }
    const auto entry = reinterpret_cast<Register>(dlsym(handle, "keyquillRegisterAudioPlayer"));
    if (!entry)
        return Result<Register>::failure(noEntryPoint);
    return entry;
}

std::once_flag started;

} // namespace

void preloadAudioModule() {
    std::call_once(started, [] { loading() = std::async(std::launch::async, load).share(); });
}

void registerAudioModule(PluginRegistry& registry) {
    preloadAudioModule();
    const Result<Register>& entry = loading().get();
    if (!entry.ok()) {
        debugLog(QStringLiteral("声音模块无法加载：") + entry.error());
        return;
    }
    (*entry)(&registry);
}

AudioPlayerFactory audioModulePlayers() {
    auto module = std::make_shared<std::optional<AudioPlayerFactory>>();
    return [module](const QString& playerId) -> std::unique_ptr<AudioPlayer> {
        if (!*module) {
            PluginRegistry registry;
            registerAudioModule(registry);
            *module = registry.audioPlayerFactory();
        }
        return **module ? (**module)(playerId) : nullptr;
    };
}

} // namespace keyquill
