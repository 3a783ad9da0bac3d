#pragma once

#include "pulse_sound_output.h"
#include "services/audio_player.h"
#include "services/plugin_registry.h"

#include <memory>

namespace keyquill {

// The audio plug-in: each player is one sample in the sound server's cache, uploaded once by
// load() and played by name.
class PulsePlayer final : public AudioPlayer {
public:
    PulsePlayer(std::shared_ptr<PulseSoundOutput> output, const QString& playerId);

    void setVolume(double volume) override { volume_ = volume; }
    // False when the clip cannot be read or no server takes it.
    QFuture<bool> load(const QString& path) override;
    // Ends the copy the last play started if it is still sounding. The output handles requests
    // in order, so the future is finished at once: a play after it starts once the stop is done.
    QFuture<void> stop() override;
    // Queues the play request; returns at once.
    void resume() override;

    const QByteArray& sampleName() const { return sampleName_; }

private:
    std::shared_ptr<PulseSoundOutput> output_;
    QByteArray sampleName_;
    double volume_ = 1.0;
};

// Players that share one connection to the sound server.
AudioPlayerFactory pulsePlayers(std::shared_ptr<PulseSoundOutput> output);

// Registers players whose connection starts when the first of them is made.
void registerAudioPlayerPlugin(PluginRegistry& registry);

} // namespace keyquill
