#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

namespace keyquill {

// A player for one short clip, provided by the host. It keeps its clip loaded after playing
// to the end, so one load serves every later replay.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Volume from 0 to 1.
    virtual void setVolume(double volume) = 0;
    // Loads the clip at a local path; the future says whether it is ready to play. A missing
    // file, an unreadable clip or no audio device give false.
    virtual QFuture<bool> load(const QString& path) = 0;
    // Stops playback and rewinds to the start; the future finishes once the stop is done.
    virtual QFuture<void> stop() = 0;
    // Plays from the current position.
    virtual void resume() = 0;
};

// Creates a player; the id names it for the back end ("kw-click", "kw-error").
using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>(const QString& playerId)>;

} // namespace keyquill
