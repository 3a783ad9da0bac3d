#pragma once

#include "services/audio_player.h"
#include "services/url_launcher.h"

#include <memory>

namespace keyquill {

// The platform services the host registers at start for the library: audio playback and
// opening URLs. Until the host registers them, the library goes without (silent sounds, no
// installer launch).
class PluginRegistry {
public:
    static PluginRegistry& instance();

    void registerAudioPlayer(AudioPlayerFactory factory) { audio_ = std::move(factory); }
    void registerUrlLauncher(std::shared_ptr<UrlLauncher> launcher) { urls_ = std::move(launcher); }

    // Empty when no audio plug-in is registered.
    const AudioPlayerFactory& audioPlayerFactory() const { return audio_; }
    // Null when no URL launcher is registered.
    std::shared_ptr<UrlLauncher> urlLauncher() const { return urls_; }

private:
    AudioPlayerFactory audio_;
    std::shared_ptr<UrlLauncher> urls_;
};

} // namespace keyquill
