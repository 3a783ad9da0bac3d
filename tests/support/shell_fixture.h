#pragma once

#include "data/catalog.h"
#include "services/update_controller.h"
#include "services/update_service.h"
#include "store/app_store.h"
#include "ui/app_scope.h"

#include <QFuture>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace keyquill::test {

// The shipped content, loaded once per process and published as the catalog instance.
inline CatalogPtr shippedCatalog() {
    if (!Catalog::hasInstance()) {
        auto result = Catalog::loadFrom(QStringLiteral(KEYQUILL_SOURCE_DIR));
        if (!result.ok())
            qFatal("%s", qPrintable(result.error()));
        Catalog::setInstance(result.value());
    }
    return Catalog::sharedInstance();
}

// A root widget holding a loaded store over a throw-away data folder, as the application
// root holds the real one.
class StoreRoot {
public:
    StoreRoot()
        : store_(new AppStore(shippedCatalog(), AppStoreOptions{dir_.path(), nullptr, nullptr, {}},
                              &root_)) {
        AppScope::install(&root_, store_);
        QFuture<void> loaded = store_->load();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.isFinished(), 10000);
    }
    ~StoreRoot() { store_->waitForPendingWrites(); }
    QWidget& root() { return root_; }
    AppStore& store() { return *store_; }
    QString dataRoot() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QWidget root_;
    AppStore* store_;
};

// An update controller whose service has no base URL: updates are off.
inline std::unique_ptr<UpdateController> disabledUpdates() {
    return std::make_unique<UpdateController>(
        std::make_shared<UpdateService>(QString(), std::nullopt));
}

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
