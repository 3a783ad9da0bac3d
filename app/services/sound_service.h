#pragma once

#include "base/clock.h"
#include "services/audio_player.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <limits>
#include <memory>

namespace keyquill {

// The two key sounds of typing practice: a soft click for a correct key, a buzz for a wrong
// one. Both clips are loaded once into long-lived players and replayed; at most one sound
// starts per 25 ms. Anything missing (assets, audio device, player) leaves it silent.
class SoundService final : public QObject {
    Q_OBJECT
public:
    // `assetsDir` is the folder that holds "sounds/"; an empty factory means no audio plug-in.
    SoundService(AudioPlayerFactory factory, QString assetsDir,
                 const Clock& clock = Clock::system());
    ~SoundService() override;

    // Prepares both players once; never fails. Later calls return at once. The players are made
    // on a worker thread (the host's factory may load a module first) and load their clips
    // there; until they are ready a key is simply silent.
    QFuture<void> init();
    // Starts the click (correct) or the error sound; returns at once.
    void play(bool correct);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isPrepared() const { return prepared_; }

    static constexpr double clickVolume = 0.5;
    static constexpr double errorVolume = 0.7;

private:
    AudioPlayerFactory factory_;
    QString assetsDir_;
    const Clock& clock_;
    std::unique_ptr<AudioPlayer> clickPlayer_;
    std::unique_ptr<AudioPlayer> errorPlayer_;
    // Long before any steady time: the first sound is never held back.
    qint64 lastPlayedMicros_ = std::numeric_limits<qint64>::min() / 2;
    bool prepared_ = false;
    bool preparing_ = false;
    bool enabled_ = true;
    QFuture<void> initFuture_;
};

} // namespace keyquill
