#pragma once

#include "services/audio_player.h"

namespace keyquill {

class PluginRegistry;

// The audio plug-in lives in a module of its own (libkeyquill_audio.so beside libApp.so), so
// that the sound server's client library, and the codec libraries it brings along, are not
// loaded with the program itself.

// Starts loading the module on a thread of its own; call it first in main(), and the loading
// runs while the toolkit starts.
void preloadAudioModule();

// Registers the module's audio player, waiting for the loading if it is still under way. A
// module that cannot be loaded leaves the registry without a player: the program is silent,
// and the reason goes to the log.
void registerAudioModule(PluginRegistry& registry);

// The module's players, for the host's services: the factory waits for the loading (and
// registers the module) only when it makes its first player, which the program does after its
// first frame is under way, so start-up never waits for the module. Without a module it makes
// no players.
AudioPlayerFactory audioModulePlayers();

} // namespace keyquill
