/*
 * Prints a named startup mark to stderr with elapsed and CPU milliseconds, provided the
 * environment variable existed at the first call.
 */
#include "services/startup_trace.h"

namespace keyquill {

void startupMark(const char* name) {
    static const bool enabled = std::getenv("KEYQUILL_STARTUP_TRACE") != nullptr;
    if (!enabled)
        return;
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "startup %s %.1f cpu %.1f\n", name, msSinceProcessStart(),
                 double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6);
}

} // namespace keyquill
