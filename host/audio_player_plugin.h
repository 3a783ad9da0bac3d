#pragma once

#include "services/audio_player.h"
#include "services/plugin_registry.h"

#include <QAudioDevice>
#include <QSoundEffect>

namespace keyquill {

// The audio plug-in: each player is a QSoundEffect holding one preloaded clip.
class SoundEffectPlayer final : public AudioPlayer {
public:
    explicit SoundEffectPlayer(const QString& playerId);

    void setVolume(double volume) override { effect_.setVolume(float(volume)); }
    // False at once when the file is missing or no audio output exists: without a device a
    // QSoundEffect still reports itself ready and "playing" forever.
    QFuture<bool> load(const QString& path) override;
    QFuture<void> stop() override;
    void resume() override { effect_.play(); }

    const QSoundEffect& effect() const { return effect_; }

private:
    QSoundEffect effect_;
};

void registerAudioPlayerPlugin(PluginRegistry& registry);

} // namespace keyquill
