#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

namespace keyquill {

// Turns instants into local calendar days (as Julian day numbers) without asking the time
// zone once per instant: the zone's offset changes over a window are looked up once.
// Instants outside the window are still answered correctly, only more slowly.
class LocalDays {
public:
    LocalDays(qint64 fromMicros, qint64 toMicros);
    qint64 dayOf(qint64 micros) const;

private:
    qint64 fromMicros_;
    qint64 toMicros_;
    int initialOffset_ = 0;                       // seconds east of UTC at fromMicros_
    std::vector<std::pair<qint64, int>> changes_; // (UTC micros, new offset) in time order
};

} // namespace keyquill
