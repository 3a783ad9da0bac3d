/*
 * Takes one update from the check through the download to opening the installer, keeping the
 * current step in phase_ and announcing it through changed(). Checking, downloading and installing
 * each refuse to start while another of them runs or after dispose(). Each starts a future on the
 * service and goes on in a continuation bound to this object, which does not run once the object
 * is destroyed. The results link the steps: check() fills release_, download() needs it and fills
 * downloadedFile_, and installAndRestart() needs both.
 */
#include "services/update_controller.h"

#include "base/debug_log.h"
#include "services/url_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace keyquill {

UpdateController::Platform
UpdateController::systemPlatform(std::shared_ptr<UrlLauncher> urlLauncher) {
    // The second function owns a share of the launcher, so the launcher lives at least as long as
    // this Platform. Without one it answers with a ready failure, which openVerified() turns into
    // openFailed.
    return Platform{
        [] { return QDir::tempPath(); },
        [launcher = std::move(urlLauncher)](const QString& file) -> QFuture<Result<bool>> {
            if (!launcher)
                return QtFuture::makeReadyFuture(
                    Result<bool>::failure(QStringLiteral("no URL launcher is registered")));
            return launcher->launchUrl(QUrl::fromLocalFile(file)).then([](bool opened) {
                return Result<bool>(opened);
            });
        },
        [](int status) { QCoreApplication::exit(status); },
    };
}

UpdateController::UpdateController(std::shared_ptr<const UpdateService> service, Platform platform,
                                   QObject* parent)
    : QObject(parent)
    , service_(std::move(service))
    , platform_(std::move(platform)) {}

bool UpdateController::isBusy() const {
    return phase_ == UpdatePhase::checking || phase_ == UpdatePhase::downloading ||
           phase_ == UpdatePhase::opening;
}

void UpdateController::setPhase(UpdatePhase phase) {
    // After dispose() the phase stays frozen at its last value, so continuations that finish late
    // may still call this.
    if (disposed_)
        return;
    phase_ = phase;
    Q_EMIT changed();
}

void UpdateController::check(bool automatic) {
    if (!isEnabled() || isBusy() || disposed_)
        return;
    setPhase(UpdatePhase::checking);
    service_->check().then(this, [this, automatic](const Result<std::optional<UpdateRelease>>& r) {
        if (!r.ok()) {
            debugLog(QStringLiteral("Update check failed: ") + r.error());
            // An automatic check that fails, or finds nothing at the end, returns to idle; only a
            // check with automatic false shows these outcomes.
            setPhase(automatic ? UpdatePhase::idle : UpdatePhase::checkFailed);
            return;
        }
        release_ = r.value();
        // A file from an earlier download must not be paired with the release just found.
        downloadedFile_.reset();
        if (release_ && skippedVersion_ && release_->version == *skippedVersion_)
            release_.reset();
        if (release_)
            setPhase(UpdatePhase::available);
        else
            setPhase(automatic ? UpdatePhase::idle : UpdatePhase::current);
    });
}

void UpdateController::download() {
    if (!release_ || isBusy() || disposed_)
        return;
    // Reset before the phase changes, so observers redrawing on downloading read 0 and not the
    // last run's value.
    progress_ = 0;
    setPhase(UpdatePhase::downloading);
    const QString directory = platform_.temporaryDirectory();
    // The progress callback has no context object as the continuation has, so the guarded pointer
    // keeps it from calling a destroyed controller.
    QPointer<UpdateController> self(this);
    service_
        ->download(*release_, directory,
                   [self](double fraction) {
                       if (self)
                           self->onProgress(fraction);
                   })
        .then(this, [this](const Result<QString>& r) {
            if (!r.ok()) {
                debugLog(QStringLiteral("Update download failed: ") + r.error());
                setPhase(UpdatePhase::downloadFailed);
                return;
            }
            downloadedFile_ = r.value();
            setPhase(UpdatePhase::ready);
        });
}

void UpdateController::onProgress(double fraction) {
    if (disposed_)
        return;
    // Observers hear of whole percents only.
    if (std::floor(fraction * 100) != std::floor(progress_ * 100)) {
        // Holds the last announced value, so small steps add up: after 0.104, 0.108 is dropped
        // because both floor to 10, and 0.112 is announced as 11.
        progress_ = fraction;
        Q_EMIT changed();
    }
}

void UpdateController::installAndRestart() {
    // The phase need not be ready: after postpone() or openFailed the file is still known, so the
    // install can start without a new download.
    if (!downloadedFile_ || !release_ || isBusy() || disposed_)
        return;
    setPhase(UpdatePhase::opening);
    // The copy makes sure that the path verified is also the path opened.
    const QString file = *downloadedFile_;
    // Checked again right before opening: the file may have changed since the download.
    service_->verifyInstaller(file, *release_).then(this, [this, file](bool verified) {
        if (!verified) {
            // Forgetting the file blocks another install until download() has run again; release_
            // stays, so that is possible.
            downloadedFile_.reset();
            setPhase(UpdatePhase::downloadFailed);
            return;
        }
        // dispose() may have come during the verification; setPhase() checks for it itself, but
        // opening the file would not.
        if (disposed_)
            return;
        openVerified(file);
    });
}

void UpdateController::openVerified(const QString& file) {
    auto failed = [this](const QString& error) {
        debugLog(QStringLiteral("Installing the update failed: ") + error);
        setPhase(UpdatePhase::openFailed);
    };
    // The launcher is the host's: its call may throw and its future may fail.
    QFuture<Result<bool>> opened;
    // A throw from the call itself leaves no future to carry it, so the onFailed handlers below
    // cannot see it.
    try {
        opened = platform_.openFile(file);
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
        return;
    }
    opened
        .then(this,
              [this, failed](const Result<bool>& answer) {
                  if (!answer.ok())
                      return failed(answer.error());
                  // The program ends only when the system accepted the file. A refusal falls
                  // through to openFailed, and after dispose() the program keeps running.
                  if (*answer && !disposed_) {
                      platform_.exit(0);
                      return;
                  }
                  setPhase(UpdatePhase::openFailed);
              })
        .onFailed(this, [failed](const std::exception& e) { failed(QString::fromUtf8(e.what())); })
        .onFailed(this, [failed] { failed(QStringLiteral("unknown error")); });
}

void UpdateController::postpone() {
    if (phase_ == UpdatePhase::ready)
        setPhase(UpdatePhase::idle);
}

void UpdateController::skipVersion() {
    if (!release_)
        return;
    // Must be read before release_ is reset. The choice is held in this object only, and check()
    // compares it with the version it finds.
    skippedVersion_ = release_->version;
    release_.reset();
    downloadedFile_.reset();
    progress_ = 0;
    setPhase(UpdatePhase::idle);
}

void UpdateController::dispose() {
    disposed_ = true;
    disconnect(this, &UpdateController::changed, nullptr, nullptr);
}

} // namespace keyquill
