/*
 * Backs the process-wide clock with the standard library's system and steady clocks, each reading
 * converted to whole microseconds.
 */
#include "base/clock.h"

#include <chrono>

namespace keyquill {

namespace {
class SystemClock final : public Clock {
public:
    qint64 nowMicros() const override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    qint64 steadyMicros() const override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
};
} // namespace

const Clock& Clock::system() {
    // Built on the first call; the language guarantees that threads racing here build it once.
    static const SystemClock clock;
    return clock;
}

} // namespace keyquill
