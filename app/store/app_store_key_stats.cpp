// The key statistics: summed from every finished run, saved as key_stats.json through the
// write queue.
#include "store/app_store.h"

#include "store/collection_file.h"
#include "store/key_stats_file.h"

namespace keyquill {

namespace {
// Constant-initialised to zeros: the pages stay untouched, and reading them costs nothing.
constinit KeyStats emptyTable{};
} // namespace

std::shared_ptr<const KeyStats> noKeyStats() {
    // Not owned: the aliasing pointer shares no control block.
    return std::shared_ptr<const KeyStats>(std::shared_ptr<const KeyStats>(), &emptyTable);
}

void AppStore::applyKeyStats(Result<std::optional<KeyStats>> read) {
    // Runs that finish before the read arrives are already in keyStats_, but saveKeyStats skipped
    // them because keyStatsLoaded_ was false. They are added to the file's totals below, then
    // saved.
    const bool addedMeanwhile = !keyStats_->empty();
    keyStatsLoaded_ = true;
    if (!read.ok()) {
        logUnreadable(keyStatsFileName(), read.error());
        keepUnreadable(keyStatsFileName());
        Q_EMIT unreadableFilesChanged();
    } else if (read.value()) {
        auto loaded = std::make_shared<KeyStats>(std::move(*read.value()));
        loaded->addRun(*keyStats_);
        keyStats_ = std::move(loaded);
    }
    if (addedMeanwhile)
        saveKeyStats();
}

void AppStore::addKeyStats(const KeyStats& run) {
    // Changes go into a copy because a queued save may still hold the old object as its snapshot.
    auto next = std::make_shared<KeyStats>(*keyStats_);
    if (!next->addRun(run))
        return;
    keyStats_ = std::move(next);
    saveKeyStats();
}

void AppStore::clearKeyStats() {
    if (importing_)
        return;
    keyStats_ = noKeyStats();
    saveKeyStats();
    Q_EMIT changed();
}

QFuture<Result<void>> AppStore::saveKeyStats() {
    // A save before loading would replace the stored totals with just this session's runs.
    if (!dataDirectory_ || !keyStatsLoaded_)
        return {};
    return queueWrite(keyStatsFileName(),
                      [snapshot = keyStats_] { return encodeKeyStats(*snapshot); });
}

} // namespace keyquill
