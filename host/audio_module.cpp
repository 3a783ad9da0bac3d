#include "audio_module.h"

#include "base/debug_log.h"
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

struct Loaded {
    void* handle = nullptr;
    QString error;
};

std::shared_future<Loaded>& loading() {
    static std::shared_future<Loaded> future;
    return future;
}

Loaded load() {
    // The module sits in lib/ beside the program's bin/, in the build tree and when installed.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString path =
        QFileInfo(program).absolutePath() + QStringLiteral("/../lib/libkeyquill_audio.so");
    Loaded loaded;
    loaded.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded.handle)
        loaded.error = QString::fromLocal8Bit(dlerror());
    return loaded;
}

std::once_flag started;

} // namespace

void preloadAudioModule() {
    std::call_once(started, [] { loading() = std::async(std::launch::async, load).share(); });
}

void registerAudioModule(PluginRegistry& registry) {
    preloadAudioModule();
    const Loaded& loaded = loading().get();
    using Register = void (*)(PluginRegistry*);
    auto registerPlayer =
        loaded.handle
            ? reinterpret_cast<Register>(dlsym(loaded.handle, "keyquillRegisterAudioPlayer"))
            : nullptr;
    if (!registerPlayer) {
        debugLog(QStringLiteral("声音模块无法加载：") +
                 (loaded.error.isEmpty() ? QStringLiteral("no entry point") : loaded.error));
        return;
    }
    registerPlayer(&registry);
}

AudioPlayerFactory audioModulePlayers() {
    preloadAudioModule();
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
