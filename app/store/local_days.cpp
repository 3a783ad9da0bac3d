/*
 * Finds the local calendar day of an instant by adding the UTC offset in force to its epoch
 * seconds and flooring to whole days. The constructor collects the window's starting offset and
 * later changes; dayOf searches them, and outside the window asks QDateTime about that one
 * instant.
 */
#include "store/local_days.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace keyquill {

namespace {
constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 julianDayOfEpoch = 2440588; // 1970-01-01

// Plain division rounds toward zero, which would put the last second before the epoch on the
// epoch's own day. Here floorDiv(-1, 86400) is 0 - 1 = -1, giving day 2440587.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

qint64 dayFromLocalSeconds(qint64 localSecs) {
    return floorDiv(localSecs, 86400) + julianDayOfEpoch;
}
} // namespace

LocalDays::LocalDays(qint64 fromMicros, qint64 toMicros)
    : fromMicros_(fromMicros)
    , toMicros_(std::max(fromMicros, toMicros)) {
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(floorDiv(fromMicros_, 1000));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(floorDiv(toMicros_, 1000));
    initialOffset_ = from.offsetFromUtc();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid() || !zone.hasTransitions()) {
        // A fixed offset unless the offset differs across the window; then fall back to
        // asking for each instant.
        if (to.offsetFromUtc() != initialOffset_)
            toMicros_ = fromMicros_ - 1;
        return;
    }
    for (const auto& t : zone.transitions(from, to))
        changes_.emplace_back(t.atUtc.toMSecsSinceEpoch() * 1000, t.offsetFromUtc);
}

qint64 LocalDays::dayOf(qint64 micros) const {
    const qint64 secs = floorDiv(micros, microsPerSecond);
    // When the constructor set toMicros_ below fromMicros_, the window is empty and every instant
    // takes this path.
    if (micros < fromMicros_ || micros > toMicros_)
        return dayFromLocalSeconds(secs + QDateTime::fromSecsSinceEpoch(secs).offsetFromUtc());
    int offset = initialOffset_;
    // Finds the first change later than `micros`, so a change at exactly that instant already
    // applies.
    const auto it = std::upper_bound(changes_.begin(), changes_.end(), micros,
                                     [](qint64 m, const auto& change) { return m < change.first; });
    if (it != changes_.begin())
        offset = std::prev(it)->second;
    return dayFromLocalSeconds(secs + offset);
}

} // namespace keyquill
