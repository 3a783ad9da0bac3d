/*
 * Turns player calls into requests to a PulseSoundOutput under a sample name fetched once in the
 * constructor. The factory of pulsePlayers keeps the output alive itself, while the registered one
 * leaves that to its players.
 */
#include "audio_player_plugin.h"

namespace keyquill {

// output_ must stay declared before sampleName_: the name is asked of the member, as the parameter
// has been moved from.
PulsePlayer::PulsePlayer(std::shared_ptr<PulseSoundOutput> output, const QString& playerId)
    : output_(std::move(output))
    , sampleName_(output_->sampleName(playerId)) {}

QFuture<bool> PulsePlayer::load(const QString& path) {
    return output_->upload(sampleName_, path);
}

QFuture<void> PulsePlayer::stop() {
    output_->stop(sampleName_);
    return QtFuture::makeReadyFuture();
}

void PulsePlayer::resume() {
    // The volume is read here, so setVolume counts from the next play.
    output_->play(sampleName_, volume_);
}

AudioPlayerFactory pulsePlayers(std::shared_ptr<PulseSoundOutput> output) {
    return [output = std::move(output)](const QString& playerId) -> std::unique_ptr<AudioPlayer> {
        return std::make_unique<PulsePlayer>(output, playerId);
    };
}

void registerAudioPlayerPlugin(PluginRegistry& registry) {
    // Copies of the factory share one connection, made with the first player.
    auto output = std::make_shared<std::weak_ptr<PulseSoundOutput>>();
    registry.registerAudioPlayer([output](const QString& playerId) -> std::unique_ptr<AudioPlayer> {
        // Once the last player is gone this gives null, and the next player makes a new output.
        std::shared_ptr<PulseSoundOutput> shared = output->lock();
        if (!shared) {
            shared = std::make_shared<PulseSoundOutput>();
            *output = shared;
        }
        return std::make_unique<PulsePlayer>(shared, playerId);
    });
}

} // namespace keyquill
