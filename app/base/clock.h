#pragma once

#include <QtGlobal>

namespace keyquill {

// The wall clock, in microseconds since the Unix epoch. Models take a Clock so that tests
// can step time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMicros() const = 0;

    // The process-wide real clock.
    static const Clock& system();
};

// A clock that only moves when told to; for tests and benchmarks.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMicros = 1'700'000'000'000'000)
        : now_(startMicros) {}
    qint64 nowMicros() const override { return now_; }
    void advanceMs(qint64 ms) { now_ += ms * 1000; }
    void advanceMicros(qint64 us) { now_ += us; }
    void setMicros(qint64 us) { now_ = us; }

private:
    qint64 now_;
};

} // namespace keyquill
