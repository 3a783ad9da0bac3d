#include "services/sound_service.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace keyquill {

namespace {
// A sound is held back when this little time or less has passed since the last one started.
constexpr qint64 holdBackMicros = 25'000;
} // namespace

SoundService::SoundService(AudioPlayerFactory factory, QString assetsDir, const Clock& clock)
    : factory_(std::move(factory))
    , assetsDir_(std::move(assetsDir))
    , clock_(clock) {}

SoundService::~SoundService() = default;

QFuture<void> SoundService::init() {
    if (prepared_ || preparing_)
        return initFuture_.isValid() ? initFuture_ : QtFuture::makeReadyFuture();
    if (!factory_)
        return QtFuture::makeReadyFuture();
    preparing_ = true;
    struct Made {
        std::unique_ptr<AudioPlayer> click, error;
    };
    // The host's factory may load its audio module first: the players are made on a worker.
    QFuture<std::shared_ptr<Made>> made = QtConcurrent::run([factory = factory_] {
        return std::make_shared<Made>(
            Made{factory(QStringLiteral("kw-click")), factory(QStringLiteral("kw-error"))});
    });
    initFuture_ =
        made.then(this,
                  [this](const std::shared_ptr<Made>& players) -> QFuture<void> {
                      if (!players->click || !players->error) {
                          preparing_ = false;
                          return QtFuture::makeReadyFuture();
                      }
                      players->click->setVolume(clickVolume);
                      players->error->setVolume(errorVolume);
                      const QDir dir(assetsDir_);
                      QList<QFuture<bool>> loads{
                          players->click->load(dir.filePath(QStringLiteral("sounds/click.wav"))),
                          players->error->load(dir.filePath(QStringLiteral("sounds/error.wav")))};
                      clickPlayer_ = std::move(players->click);
                      errorPlayer_ = std::move(players->error);
                      return QtFuture::whenAll(loads.begin(), loads.end())
                          .then(this, [this](const QList<QFuture<bool>>& loaded) {
                              preparing_ = false;
                              prepared_ =
                                  loaded.size() == 2 && loaded[0].result() && loaded[1].result();
                          });
                  })
            .unwrap();
    return initFuture_;
}

void SoundService::play(bool correct) {
    if (!enabled_ || !prepared_)
        return;
    // The steady clock: after the wall clock is set back, sounds must not stay silent.
    const qint64 now = clock_.steadyMicros();
    if (now - lastPlayedMicros_ < holdBackMicros)
        return;
    lastPlayedMicros_ = now;
    AudioPlayer* player = correct ? clickPlayer_.get() : errorPlayer_.get();
    // Stop first so that a clip that is still sounding starts again from the beginning.
    QFuture<void> stopped = player->stop();
    if (stopped.isFinished()) {
        player->resume();
        return;
    }
    stopped.then(this, [player] { player->resume(); }).onFailed(this, [] {});
}

} // namespace keyquill
