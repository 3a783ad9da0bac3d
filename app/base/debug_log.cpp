#include "base/debug_log.h"

#include <QMutex>

#include <cstdio>

namespace keyquill {

namespace {
QMutex& sinkMutex() {
    static QMutex mutex;
    return mutex;
}
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> s;
    return s;
}
} // namespace

void debugLog(const QString& line) {
    // Writes may fail on the writer thread, so the log is safe to call from any thread.
    QMutexLocker lock(&sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void setDebugLogSink(std::function<void(const QString&)> s) {
    QMutexLocker lock(&sinkMutex());
    sink() = std::move(s);
}

} // namespace keyquill
