#pragma once

#include "services/audio_player.h"

namespace keyquill {

class PluginRegistry;

// The audio plug-in lives in a module of its own (libkeyquill_audio.so beside libApp.so), so
// that the sound server's client library, and the codec libraries it brings along, are not
// loaded with the program itself.

// Starts loading the module on a thread of its own, and returns at once.
void preloadAudioModule();

// Registers the module's audio player, waiting for the loading if it is still under way. A
// module that cannot be loaded leaves the registry without a player: the program is silent,
// and the reason goes to the log.
void registerAudioModule(PluginRegistry& registry);

// The module's players, for the host's services: the factory loads the module (and registers
// it) only when it makes its first player, which the program does on a worker when the first
// practice screen opens, so neither start-up nor the UI thread waits for the module, and a
// session that never practises never loads it. Without a module it makes no players.
AudioPlayerFactory audioModulePlayers();

} // namespace keyquill
