#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

namespace keyquill {

// One connection to the sound server (PulseAudio, or PipeWire speaking its protocol), run on a
// thread of its own. Clips go once into the server's sample cache; a key sound is then one
// small "play this sample" message, with no decoding in the program.
//
// Every call returns at once: the caller's thread only queues a request and wakes the sound
// thread, which connects, reads the clip files, uploads and plays. Without a server (connection
// refused or failed) one line goes to the log and everything stays silent; a server that goes
// away later also leaves it silent (one more line). The program never starts a server itself.
class PulseSoundOutput {
public:
    enum class State { connecting, ready, silent };

    // Starts connecting to the default server (PULSE_SERVER, else the user's own).
    PulseSoundOutput();
    // Removes this output's samples from the server's cache (waiting for that a quarter second
    // at most) and ends the thread.
    ~PulseSoundOutput();
    PulseSoundOutput(const PulseSoundOutput&) = delete;
    PulseSoundOutput& operator=(const PulseSoundOutput&) = delete;

    // A sample name no other program or output uses: "keyquill-<process id>-<n>-<id>".
    QByteArray sampleName(const QString& id) const;

    // Reads the WAV clip at `path` and puts it into the sample cache under `name`; the future
    // (finished on the sound thread) says whether it is there. A missing or unreadable clip, or
    // no server, give false.
    QFuture<bool> upload(const QByteArray& name, const QString& path);
    // Plays a cached sample on the default output at a volume from 0 to 1. A sample that is not
    // cached, or no server, play nothing.
    void play(const QByteArray& name, double volume);
    // Ends the copy of a sample that the last play started, if it is still sounding. Requests
    // are handled in order, so a play after a stop starts once the stop is done.
    void stop(const QByteArray& name);

    State state() const;

    // For tests and benchmarks: called on the sound thread when the server has answered a play
    // request, with the sample's name and whether it played. Set it before the first play.
    void setPlayAnswered(std::function<void(const QByteArray& name, bool played)> listener);

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace keyquill
