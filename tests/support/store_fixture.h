#pragma once

// Shared pieces of the store tests: a small catalog, a fake host on the user-data channel,
// a captured debug log and helpers for files and futures.

#include "base/debug_log.h"
#include "data/catalog.h"
#include "services/method_channel.h"
#include "support/asset_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QMutex>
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

// A host that answers "realHome" with `home` (none: null), or with an error.
class FakeHost {
public:
    FakeHost() { setHome(std::nullopt); }
    ChannelMessenger& messenger() { return messenger_; }
    void setHome(std::optional<QString> home) {
        messenger_.setHandler(userDataChannelName(), [home](const MethodCall& call) {
            if (call.method != u"realHome")
                return QtFuture::makeReadyFuture(MethodResult::notImplemented());
            return QtFuture::makeReadyFuture(
                MethodResult::success(home ? QVariant(*home) : QVariant()));
        });
    }
    void setError(const QString& code, const QString& message) {
        messenger_.setHandler(userDataChannelName(), [code, message](const MethodCall&) {
            return QtFuture::makeReadyFuture(MethodResult::error(code, message));
        });
    }

private:
    ChannelMessenger messenger_;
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
    FakeHost& host() { return host_; }
    ManualClock& clock() { return clock_; }

    std::unique_ptr<AppStore> make(const QString& applicationDataRoot = QString()) {
        AppStoreOptions options;
        options.applicationDataRoot = applicationDataRoot.isEmpty() ? root() : applicationDataRoot;
        options.messenger = &host_.messenger();
        options.clock = &clock_;
        return std::make_unique<AppStore>(catalog_, options);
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
    FakeHost host_;
    ManualClock clock_;
};

} // namespace keyquill::test
