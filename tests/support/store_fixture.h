#pragma once

// Shared pieces of the store tests: a small catalog, a fake user-data host, a captured debug
// log and helpers for files and futures.

#include "base/debug_log.h"
#include "data/catalog.h"
#include "models/record.h"
#include "store/user_data_host.h"
#include "support/asset_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QStringList>
#include <QThread>

#include <optional>

namespace keyquill::test {

// Textbooks "en-3a" (level "en-1", the default level) and "zh-3a".
inline CatalogPtr storeCatalog() {
    AssetFixture fixture(R"({"lessons":[],"poems":[]})", QByteArray("{}"), minimalGame());
    auto result = Catalog::loadFrom(fixture.root());
    Q_ASSERT(result.ok());
    return result.value();
}

// Collects the debug log while alive.
class LogCapture {
public:
    LogCapture() {
        setDebugLogSink([this](const QString& line) {
            QMutexLocker lock(&mutex_);
            lines_ << line;
        });
    }
    ~LogCapture() { setDebugLogSink({}); }
    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    QStringList linesStartingWith(const QString& prefix) const {
        QStringList out;
        for (const QString& l : lines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    void clear() {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
};

// A host whose home folder is `home` (none: no entry), or that fails or drops the call. It
// counts the calls; the backup panels are not the store's business and fail.
class FakeHost final : public UserDataHost {
public:
    void setHome(std::optional<QString> home) {
        home_ = std::move(home);
        failure_.reset();
        drop_ = false;
    }
    void setFailure(const QString& error) {
        failure_ = error;
        drop_ = false;
    }
    // The call's promise is destroyed unfinished.
    void setDropped() { drop_ = true; }
    int homeAsks() const { return homeAsks_; }

    QFuture<HomeFolderAnswer> realHomeFolder() override {
        ++homeAsks_;
        if (drop_) {
            QPromise<HomeFolderAnswer> dropped;
            dropped.start();
            return dropped.future();
        }
        if (failure_)
            return QtFuture::makeReadyFuture(HomeFolderAnswer::failed(*failure_));
        return QtFuture::makeReadyFuture(home_ ? HomeFolderAnswer::found(*home_)
                                               : HomeFolderAnswer::none());
    }
    QFuture<BackupSaveAnswer> saveBackup(QByteArray) override {
        return QtFuture::makeReadyFuture(BackupSaveAnswer::failed(QStringLiteral("fake host")));
    }
    QFuture<BackupOpenAnswer> openBackup() override {
        return QtFuture::makeReadyFuture(BackupOpenAnswer::failed(QStringLiteral("fake host")));
    }

private:
    std::optional<QString> home_;
    std::optional<QString> failure_;
    bool drop_ = false;
    int homeAsks_ = 0;
};

// Runs the event loop until the future is done (continuations of the store run there).
template <class T> bool waitFor(const QFuture<T>& future, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    QCoreApplication::processEvents();
    return future.isFinished();
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A practice record JSON object with the given id, date and mode.
inline QByteArray recordJson(const QByteArray& id, const QByteArray& date,
                             const QByteArray& mode = "words", const QByteArray& speed = "100",
                             const QByteArray& score = "null") {
    return R"({"id":")" + id + R"(","date":")" + date + R"(","mode":")" + mode +
           R"(","lessonID":"w1","lessonTitle":"词","speed":)" + speed +
           R"(,"accuracy":90,"duration":30,"characters":50,"errors":1,"score":)" + score + "}";
}

inline QByteArray articleJson(const QByteArray& id, const QByteArray& title,
                              const QByteArray& updatedAt) {
    return R"({"id":")" + id + R"(","title":")" + title +
           R"(","text":"春眠不觉晓","createdAt":"2024-01-01T08:00:00.000","updatedAt":")" +
           updatedAt + R"("})";
}

// A keyboard practice record of a minute with the given id and date.
inline PracticeRecord keyRecord(const QString& id, qint64 micros) {
    PracticeRecord r;
    r.id = id;
    r.date = DateTime::fromMicros(micros);
    r.mode = PracticeMode::keyboard;
    r.lessonID = QStringLiteral("k1");
    r.lessonTitle = QStringLiteral("基准键");
    r.speed = 120;
    r.accuracy = 95;
    r.duration = 30;
    r.characters = 60;
    return r;
}

inline QByteArray entryJson(const QByteArray& id, const QByteArray& updatedAt) {
    return R"({"id":")" + id +
           R"(","title":"","text":"写","createdAt":"2024-01-01T08:00:00.000","updatedAt":")" +
           updatedAt + R"("})";
}

} // namespace keyquill::test

#include "base/clock.h"
#include "store/app_store.h"

#include <QTemporaryDir>

#include <memory>

namespace keyquill::test {

// A store over a temporary application-data folder, with a manual clock and a fake host.
class StoreHarness {
public:
    StoreHarness()
        : catalog_(storeCatalog()) {}
    QString root() const { return root_.path(); }
    QString dataDir() const { return root_.path() + QStringLiteral("/KeyQuill"); }
    QString file(const QString& name) const { return dataDir() + u'/' + name; }
    FakeHost& host() { return *host_; }
    // Whether stores made from now on get the fake host or none at all.
    void setHostPresent(bool present) { hostPresent_ = present; }
    ManualClock& clock() { return clock_; }
    // The size above which stores made from now on leave a data file unread.
    void setFileSizeLimit(qint64 bytes) { fileSizeLimit_ = bytes; }

    // What make() gives a store.
    AppStoreOptions options(const QString& applicationDataRoot = QString()) {
        AppStoreOptions options;
        options.applicationDataRoot = applicationDataRoot.isEmpty() ? root() : applicationDataRoot;
        if (hostPresent_)
            options.userDataHost = host_;
        options.clock = &clock_;
        if (fileSizeLimit_)
            options.fileSizeLimit = *fileSizeLimit_;
        return options;
    }
    const CatalogPtr& catalog() const { return catalog_; }
    std::unique_ptr<AppStore> make(const QString& applicationDataRoot = QString()) {
        return std::make_unique<AppStore>(catalog_, options(applicationDataRoot));
    }
    // A store whose load has finished.
    std::unique_ptr<AppStore> loaded(const QString& applicationDataRoot = QString()) {
        auto store = make(applicationDataRoot);
        const bool done = waitFor(store->load());
        Q_ASSERT(done);
        return store;
    }

private:
    QTemporaryDir root_;
    CatalogPtr catalog_;
    std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();
    bool hostPresent_ = true;
    ManualClock clock_;
    std::optional<qint64> fileSizeLimit_;
};

} // namespace keyquill::test
