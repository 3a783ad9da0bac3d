/*
 * Turns collected key statistics into lists of what a learner finds hardest. A typical time is
 * first read from all timings pooled together, then entries with enough samples are scored against
 * it by error rate and slowness, and the results are sorted. Keys and syllables take the same path
 * but are measured against separate typical times. Nothing is kept between calls.
 */
#include "models/key_weakness.h"

#include <algorithm>

namespace keyquill {

// An error rate of 0.15 gives 0.5, and 300 ms against a typical 200 gives 0.5 / 1.5 = 0.33, so the
// score is 0.3 + 0.13 = 0.43. Being faster than typical is clamped to 0 and earns no credit
// against errors.
double weaknessScore(double errorRate, double medianMs, double typicalMs) {
    const double errors = std::clamp(errorRate / 0.3, 0.0, 1.0);
    double slowness = 0;
    if (medianMs > 0 && typicalMs > 0)
        slowness = std::clamp((medianMs / typicalMs - 1.0) / 1.5, 0.0, 1.0);
    return 0.6 * errors + 0.4 * slowness;
}

namespace {
// Merges the histograms instead of averaging medians, so an entry weighs by how many times it
// holds.
template <class Entries> double pooledMedian(const Entries& entries) {
    KeyTiming all;
    for (const auto* e : entries)
        all.merge(e->timing);
    return all.medianMs();
}

template <int Slots>
WeakEntry entryFor(QString name, const KeyCounts<Slots>& e, double typical,
                   QChar (*slotChar)(int)) {
    WeakEntry w;
    w.name = std::move(name);
    w.errorRate = e.errorRate();
    w.medianMs = e.timing.medianMs();
    w.weakness = weaknessScore(w.errorRate, w.medianMs, typical);
    // Stays unset when no wrong key could be named.
    if (const int wrong = e.commonWrong(); wrong >= 0)
        w.commonWrong = slotChar(wrong);
    w.expected = e.expected;
    return w;
}

void sortWeakestFirst(std::vector<WeakEntry>& list) {
    // Full ties keep the order of the slots they came from.
    std::stable_sort(list.begin(), list.end(), [](const WeakEntry& a, const WeakEntry& b) {
        if (a.weakness != b.weakness)
            return a.weakness > b.weakness;
        return a.expected > b.expected; // the better known first among equals
    });
}
} // namespace

double typicalKeyMs(const KeyStats& stats) {
    std::vector<const KeyEntry*> all;
    for (const KeyEntry& k : stats.keys)
        all.push_back(&k);
    return pooledMedian(all);
}

double typicalSyllableMs(const KeyStats& stats) {
    std::vector<const SyllableEntry*> all;
    // Free slots are skipped. The times here are averages per letter, not whole syllables.
    for (const auto& slot : stats.syllables.slots())
        if (slot.name[0])
            all.push_back(&slot.counts);
    return pooledMedian(all);
}

std::vector<WeakEntry> rankKeys(const KeyStats& stats) {
    // Includes keys with too few samples to be ranked themselves.
    const double typical = typicalKeyMs(stats);
    std::vector<WeakEntry> out;
    for (int i = 0; i < keyslots::count; ++i)
        if (stats.keys[i].expected >= samplesForWeakness)
            out.push_back(entryFor(QString(keyslots::character(i)), stats.keys[i], typical,
                                   &keyslots::character));
    sortWeakestFirst(out);
    return out;
}

std::vector<WeakEntry> rankSyllables(const KeyStats& stats) {
    const double typical = typicalSyllableMs(stats);
    std::vector<WeakEntry> out;
    for (const auto& slot : stats.syllables.slots())
        if (slot.name[0] && slot.counts.expected >= samplesForWeakness)
            out.push_back(entryFor(QString::fromLatin1(slot.name.data()), slot.counts, typical,
                                   &pinyinslots::character));
    sortWeakestFirst(out);
    return out;
}

QString keyDisplayName(QStringView character) {
    // A space would be invisible on screen, so it gets a word.
    if (character == u" ")
        return QStringLiteral("空格");
    return character.toString().toUpper();
}

} // namespace keyquill
