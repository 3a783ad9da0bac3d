#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace keyquill {

// Marks a step of the start-up. With KEYQUILL_STARTUP_TRACE set in the environment each mark
// writes "startup <name> <ms since the process started> cpu <ms of CPU used by all threads>"
// to stderr; otherwise it costs one cached check.
void startupMark(const char* name);

// Milliseconds since this process was started. A launcher that knows the moment passes it in
// KEYQUILL_STARTUP_ORIGIN (nanoseconds of CLOCK_BOOTTIME, read just before it started the
// process); otherwise the kernel's record of the start time is used, which is kept in 10 ms ticks,
// so figures read up to 10 ms high. Needs no library beyond libc, so a bare reference program
// can report the same figure.
inline double msSinceProcessStart() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double uptimeMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    if (const char* origin = std::getenv("KEYQUILL_STARTUP_ORIGIN")) {
        char* end = nullptr;
        const double ns = std::strtod(origin, &end);
        if (end != origin && *end == 0 && ns > 0 && ns / 1e6 <= uptimeMs)
            return uptimeMs - ns / 1e6;
    }
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    buffer[n] = 0;
    const char* p = std::strrchr(buffer, ')');
    if (!p)
        return -1;
    // Field 22 (the start time) is the 20th field after the command's closing parenthesis.
    p += 2;
    for (int field = 0; field < 19 && p; ++field) {
        p = std::strchr(p, ' ');
        if (p)
            ++p;
    }
    if (!p)
        return -1;
    const double startTicks = std::strtod(p, nullptr);
    return uptimeMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Milliseconds of CPU used so far by all of the process's threads.
inline double processCpuMs() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
}

} // namespace keyquill
