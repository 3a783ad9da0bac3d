#include "audio_player_plugin.h"

#include <QFileInfo>
#include <QMediaDevices>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace keyquill {

namespace {
// A clip that has not loaded after this long is treated as unplayable.
constexpr int loadLimitMs = 5000;
} // namespace

SoundEffectPlayer::SoundEffectPlayer(const QString& playerId) {
    effect_.setObjectName(playerId);
}

QFuture<bool> SoundEffectPlayer::load(const QString& path) {
    if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo(path).isFile())
        return QtFuture::makeReadyFuture(false);

    struct Pending {
        QPromise<bool> promise;
        bool settled = false;
        void settle(bool ok) {
            if (settled)
                return;
            settled = true;
            promise.addResult(ok);
            promise.finish();
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->promise.start();
    QFuture<bool> future = pending->promise.future();

    auto onStatus = [this, pending] {
        if (effect_.status() == QSoundEffect::Ready)
            pending->settle(true);
        else if (effect_.status() == QSoundEffect::Error)
            pending->settle(false);
    };
    QObject::connect(&effect_, &QSoundEffect::statusChanged, &effect_, onStatus);
    QTimer::singleShot(loadLimitMs, &effect_, [pending] { pending->settle(false); });
    effect_.setSource(QUrl::fromLocalFile(path));
    onStatus();
    return future;
}

QFuture<void> SoundEffectPlayer::stop() {
    effect_.stop(); // QSoundEffect restarts from the beginning on the next play()
    return QtFuture::makeReadyFuture();
}

void registerAudioPlayerPlugin(PluginRegistry& registry) {
    registry.registerAudioPlayer([](const QString& playerId) -> std::unique_ptr<AudioPlayer> {
        return std::make_unique<SoundEffectPlayer>(playerId);
    });
}

} // namespace keyquill
