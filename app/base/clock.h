#pragma once

#include <QtGlobal>

namespace keyquill {

// Two clocks in one: the wall clock, in microseconds since the Unix epoch, for dates; and a
// steady clock that only moves forward, in microseconds from an arbitrary start, for
// durations, so that the user changing the time in the middle of a run changes neither its
// duration nor its speed. Models take a Clock so that tests can step time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMicros() const = 0;
    virtual qint64 steadyMicros() const = 0;

    // The process-wide real clock.
    static const Clock& system();
};

// A clock that only moves when told to; for tests and benchmarks. Time passing moves both
// clocks; `setMicros` starts both afresh at that time; `jumpWallMs` is the user changing the
// time: the wall clock moves, the steady clock does not.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMicros = 1'700'000'000'000'000)
        : now_(startMicros)
        , steady_(startMicros) {}
    qint64 nowMicros() const override { return now_; }
    qint64 steadyMicros() const override { return steady_; }
    void advanceMs(qint64 ms) { advanceMicros(ms * 1000); }
    void advanceMicros(qint64 us) {
        now_ += us;
        steady_ += us;
    }
    void setMicros(qint64 us) { now_ = steady_ = us; }
    void jumpWallMs(qint64 ms) { now_ += ms * 1000; }

private:
    qint64 now_;
    qint64 steady_;
};

} // namespace keyquill
