#pragma once
// Time as the benchmarks read it: CPU time of the process or of the calling thread, a plain
// event loop run for a while, and the CPU an idle stretch of it costs.
#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace keyquill::bench {

// CPU time of the whole process, in milliseconds.
inline double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time of the calling thread: what the UI thread spends, whatever else runs.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs a plain event loop for `ms` (qWait would poll and spend CPU of its own).
inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU of the whole process per second of wall time while a plain event loop runs for `ms`,
// after `settleMs` to let what is under way finish first.
inline double idleCpuPerSecond(int ms, int settleMs = 300) {
    runFor(settleMs);
    const double before = cpuMs();
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    runFor(ms);
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds =
        double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    return (cpuMs() - before) / seconds;
}

} // namespace keyquill::bench
