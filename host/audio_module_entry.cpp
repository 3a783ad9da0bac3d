// The entry point of the audio module: the host finds it by name after loading the module.
#include "audio_player_plugin.h"

extern "C" Q_DECL_EXPORT void keyquillRegisterAudioPlayer(keyquill::PluginRegistry* registry) {
    keyquill::registerAudioPlayerPlugin(*registry);
}
