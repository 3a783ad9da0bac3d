/*
 * Writes one stderr line per mark, reading the environment variable on the first call and caching
 * the answer.
 */
#include "base/startup_trace.h"

namespace keyquill {

void startupMark(const char* name) {
    static const bool enabled = std::getenv("KEYQUILL_STARTUP_TRACE") != nullptr;
    if (!enabled)
        return;
    std::fprintf(stderr, "startup %s %.1f cpu %.1f\n", name, msSinceProcessStart(), processCpuMs());
}

} // namespace keyquill
