#pragma once

#include "data/catalog.h"
#include "services/sound_service.h"
#include "services/update_controller.h"
#include "services/update_service.h"
#include "services/window_controls.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "ui/app_context.h"
#include "ui/theme_change.h"
#include "ui/view_memory.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace keyquill::test {

// The shipped content, loaded once per process.
inline CatalogPtr shippedCatalog() {
    static const CatalogPtr catalog = [] {
        auto result = Catalog::loadFrom(QStringLiteral(KEYQUILL_SOURCE_DIR));
        if (!result.ok())
            qFatal("%s", qPrintable(result.error()));
        return result.value();
    }();
    return catalog;
}

// An update controller whose service has no base URL: updates are off.
inline std::unique_ptr<UpdateController> disabledUpdates() {
    return std::make_unique<UpdateController>(
        std::make_shared<UpdateService>(QString(), std::nullopt));
}

// What the application root holds, over a throw-away data folder: a root widget that follows
// the theme, a loaded store, the theme (without its transition, so a change shows at once),
// silent sounds, window controls that stay off and updates that are off. Screens take their
// context from it.
class StoreRoot {
public:
    // `prepare` may fill the data folder before the store reads it; `catalog` is the content
    // (none: the shipped one).
    // With `holdRecords` the store's load finishes without the practice records, which come
    // with releaseRecords(), as a long history's would come after the window is shown.
    explicit StoreRoot(const std::function<void(const QString& dataRoot)>& prepare = {},
                       CatalogPtr catalog = nullptr, bool holdRecords = false)
        : catalog_(catalog ? std::move(catalog) : shippedCatalog()) {
        if (prepare)
            prepare(dir_.path());
        AppStoreOptions options{dir_.path(), nullptr, nullptr, {}};
        AppStore::Reading reading = AppStore::readAhead(dir_.path());
        if (holdRecords) {
            // (Without the marker of a finished legacy import, load would wait for them.)
            QDir().mkpath(dir_.path() + QStringLiteral("/KeyQuill"));
            QFile(dir_.path() + QStringLiteral("/KeyQuill/.legacy-import-v1"))
                .open(QIODevice::WriteOnly);
            options.recordsWaitLimit = 0;
            heldRead_ = reading.records;
            heldGate_.start();
            reading.records = heldGate_.future();
        }
        store_ = new AppStore(catalog_, options, &root_);
        theme_.setAnimated(false);
        followTheme(theme_, &root_);
        QFuture<void> loaded = store_->load(reading);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.isFinished(), 10000);
    }
    // The root and the screens on it go before what they were given (declared after it).
    ~StoreRoot() {
        releaseRecords();
        store_->waitForPendingWrites();
    }
    // Hands held records over (see the constructor); the store takes them on its next turn.
    void releaseRecords() {
        if (!heldRead_.isValid())
            return;
        heldRead_.waitForFinished();
        heldGate_.addResult(heldRead_.result());
        heldGate_.finish();
        heldRead_ = {};
    }
    QWidget& root() { return root_; }
    AppStore& store() { return *store_; }
    const Catalog& catalog() const { return *catalog_; }
    AppTheme& theme() { return theme_; }
    SoundService& sounds() { return sounds_; }
    WindowControls& window() { return window_; }
    UpdateController& updates() { return *updates_; }
    void setUpdates(std::unique_ptr<UpdateController> updates) { updates_ = std::move(updates); }
    void setUserData(UserDataHost* host) { userData_ = host; }
    QString dataRoot() const { return dir_.path(); }

    // The context a screen gets; `navigate` stands in for the shell's.
    AppContext context(std::function<void(const AppRoute&)> navigate = {}) {
        AppContext context{.store = *store_,
                           .catalog = *catalog_,
                           .sounds = sounds_,
                           .theme = theme_,
                           .updates = *updates_,
                           .window = window_,
                           .userData = userData_,
                           .memory = &memory_};
        if (navigate)
            context.navigate = std::move(navigate);
        return context;
    }

private:
    CatalogPtr catalog_;
    QTemporaryDir dir_;
    AppTheme theme_;
    SoundService sounds_{{}, QString()};
    WindowControls window_;
    std::unique_ptr<UpdateController> updates_ = disabledUpdates();
    UserDataHost* userData_ = nullptr;
    QFuture<AppStore::RecordsRead> heldRead_;
    QPromise<AppStore::RecordsRead> heldGate_;
    ViewMemory memory_;
    QWidget root_;
    AppStore* store_ = nullptr;
};

// An update service that answers every check with the release it is given (or none) at once.
class FakeUpdateService final : public UpdateService {
public:
    explicit FakeUpdateService(std::optional<UpdateRelease> release, bool configured = true)
        : UpdateService(configured ? QStringLiteral("https://updates.invalid/") : QString(),
                        UpdatePlatform::linuxDeb)
        , release_(std::move(release)) {}
    QFuture<Result<std::optional<UpdateRelease>>> check() const override {
        ++checks;
        return QtFuture::makeReadyFuture(Result<std::optional<UpdateRelease>>(release_));
    }
    mutable int checks = 0;

private:
    std::optional<UpdateRelease> release_;
};

} // namespace keyquill::test
