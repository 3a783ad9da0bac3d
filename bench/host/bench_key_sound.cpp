// A key sound end to end against a real sound server: a private PulseAudio with a null sink.
//
// It prints the time from creating the output to a connected server, to both clips read and in
// the server's sample cache; then, over 1000 plays alternating the click and the error sound,
// the time a play() call takes on the caller's thread (it only queues a request) and the time
// from play() to the server's answer that the copy has started (median, p95, max). Each play
// waits for the previous answer, so the figures are one request's round trip, not a queue's.
#include "audio_player_plugin.h"
#include "support/sound_server.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace keyquill;

namespace {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double at(std::vector<double> v, std::size_t percent) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * percent / 100)];
}

void print(const char* what, const std::vector<double>& us) {
    std::printf("%-34s median %8.1f us   p95 %8.1f us   max %8.1f us\n", what, at(us, 50),
                at(us, 95), *std::max_element(us.begin(), us.end()));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (!test::SoundServer::isInstalled()) {
        std::printf("skipped: pulseaudio is not installed (scripts/bootstrap installs it)\n");
        return 0;
    }
    test::SoundServer server;
    if (!server.start()) {
        std::printf("the sound server did not start:\n%s\n", qPrintable(server.log()));
        return 1;
    }
    const QString sounds = QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/sounds/");
    constexpr int plays = 1000;

    std::mutex mutex;
    std::condition_variable answered;
    int answers = 0;
    int refused = 0;

    const Steady::time_point made = Steady::now();
    auto output = std::make_shared<PulseSoundOutput>();
    output->setPlayAnswered([&](const QByteArray&, bool played) {
        std::lock_guard lock(mutex);
        ++answers;
        refused += played ? 0 : 1;
        answered.notify_one();
    });
    PulsePlayer click(output, QStringLiteral("kw-click"));
    PulsePlayer error(output, QStringLiteral("kw-error"));
    click.setVolume(0.5);
    error.setVolume(0.7);
    QFuture<bool> clickLoaded = click.load(sounds + QStringLiteral("click.wav"));
    QFuture<bool> errorLoaded = error.load(sounds + QStringLiteral("error.wav"));
    while (output->state() == PulseSoundOutput::State::connecting)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    const double connectMs = msSince(made);
    clickLoaded.waitForFinished();
    errorLoaded.waitForFinished();
    const double uploadedMs = msSince(made);
    if (!clickLoaded.result() || !errorLoaded.result()) {
        std::printf("the clips were not uploaded\n");
        return 1;
    }
    std::printf("connected to the server               %8.2f ms\n", connectMs);
    std::printf("connected, both clips in the cache    %8.2f ms\n", uploadedMs);

    std::vector<double> callUs, answerUs;
    callUs.reserve(plays);
    answerUs.reserve(plays);
    for (int i = 0; i < plays; ++i) {
        PulsePlayer& player = i % 2 ? error : click;
        const Steady::time_point start = Steady::now();
        player.resume();
        const Steady::time_point queued = Steady::now();
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return answers == i + 1; });
        answerUs.push_back(msSince(start) * 1000);
        callUs.push_back(std::chrono::duration<double, std::micro>(queued - start).count());
    }
    std::printf("%d plays, %d refused by the server\n", plays, refused);
    print("play() on the caller's thread", callUs);
    print("play() to the server's answer", answerUs);
    return refused == 0 ? 0 : 1;
}
