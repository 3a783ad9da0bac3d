/*
 * Loads the audio library once on a worker thread and passes its entry point to registration. One
 * shared future carries the entry point or the error, so later registrations reuse the first
 * outcome.
 */
#include "audio_module.h"

#include "base/debug_log.h"
#include "base/module_entry.h"
#include "base/result.h"
#include "services/plugin_registry.h"

#include <QFileInfo>
#include <QString>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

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
    const Result<void*> entry = moduleEntry(path, "keyquillRegisterAudioPlayer");
    if (!entry.ok())
        return Result<Register>::failure(entry.error());
    // The cast is unchecked: Register must match the signature of the function the module exports
    // under that name.
    return reinterpret_cast<Register>(entry.value());
}

std::once_flag started;

} // namespace

void preloadAudioModule() {
    // A concurrent caller waits here until the future is assigned, so get() never meets an empty
    // one.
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
    // Shared, so copies of the returned factory use one cache.
    auto module = std::make_shared<std::optional<AudioPlayerFactory>>();
    return [module](const QString& playerId) -> std::unique_ptr<AudioPlayer> {
        // Empty means not tried yet. Whatever the registry then gives is kept, even an empty
        // factory, which yields null on each call without another attempt.
        if (!*module) {
            PluginRegistry registry;
            registerAudioModule(registry);
            *module = registry.audioPlayerFactory();
        }
        return **module ? (**module)(playerId) : nullptr;
    };
}

} // namespace keyquill
