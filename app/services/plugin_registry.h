#pragma once

#include "services/audio_player.h"
#include "services/url_launcher.h"
#include "store/user_data_host.h"

#include <memory>

namespace keyquill {

// The platform services the host provides the library: audio playback, opening URLs and the
// user's data (real home folder, backup panels). The host fills one before it makes the root
// view and hands it over; what it leaves out the library goes without (silent sounds, no
// installer launch, no import of an earlier installation's data, backups that fail).
class PluginRegistry {
public:
    void registerAudioPlayer(AudioPlayerFactory factory) { audio_ = std::move(factory); }
    void registerUrlLauncher(std::shared_ptr<UrlLauncher> launcher) { urls_ = std::move(launcher); }
    void registerUserDataHost(std::shared_ptr<UserDataHost> host) { userData_ = std::move(host); }

    // Empty when no audio plug-in is registered.
    const AudioPlayerFactory& audioPlayerFactory() const { return audio_; }
    // Null when no URL launcher is registered.
    std::shared_ptr<UrlLauncher> urlLauncher() const { return urls_; }
    // Null when no user-data host is registered.
    std::shared_ptr<UserDataHost> userDataHost() const { return userData_; }

private:
    AudioPlayerFactory audio_;
    std::shared_ptr<UrlLauncher> urls_;
    std::shared_ptr<UserDataHost> userData_;
};

} // namespace keyquill
