#pragma once

#include "services/update_service.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace keyquill {

class UrlLauncher;

enum class UpdatePhase {
    idle,
    checking,
    current,
    available,
    downloading,
    ready,
    opening,
    checkFailed,
    downloadFailed,
    openFailed,
};

// The state machine of one update: checking, offering, downloading, opening the installer.
// Owned by the root shell; views redraw on changed().
class UpdateController final : public QObject {
    Q_OBJECT
public:
    struct Platform {
        // The per-user temporary folder downloads go into.
        std::function<QString()> temporaryDirectory;
        // Opens the installer with the system's default handler: true when the system did,
        // false when it declined; a failure when the system could not be asked.
        std::function<QFuture<Result<bool>>(const QString& file)> openFile;
        // Ends the program after the installer was opened.
        std::function<void(int status)> exit;
    };
    // The running system: QDir::tempPath(), the host's URL launcher (none: installers cannot be
    // opened), leaving the event loop.
    static Platform systemPlatform(std::shared_ptr<UrlLauncher> urlLauncher);

    explicit UpdateController(std::shared_ptr<const UpdateService> service,
                              Platform platform = systemPlatform(nullptr),
                              QObject* parent = nullptr);

    bool isEnabled() const { return service_->isConfigured(); }
    UpdatePhase phase() const { return phase_; }
    const std::optional<UpdateRelease>& release() const { return release_; }
    const std::optional<QString>& downloadedFile() const { return downloadedFile_; }
    double progress() const { return progress_; }
    const std::optional<QString>& skippedVersion() const { return skippedVersion_; }
    bool isBusy() const;
    bool isDisposed() const { return disposed_; }

    void check(bool automatic = false);
    void download();
    void installAndRestart();
    void postpone();
    void skipVersion();
    // Silences the controller for good: no notification after this, and a pending install
    // does not open the file.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void setPhase(UpdatePhase phase);
    void onProgress(double fraction);
    void openVerified(const QString& file);

    std::shared_ptr<const UpdateService> service_;
    Platform platform_;
    UpdatePhase phase_ = UpdatePhase::idle;
    std::optional<UpdateRelease> release_;
    std::optional<QString> downloadedFile_;
    double progress_ = 0;
    bool disposed_ = false;
    std::optional<QString> skippedVersion_;
};

} // namespace keyquill
