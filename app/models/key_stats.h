#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace simdjson::dom {
class element;
}

namespace keyquill {

namespace json {
class Where;
}

// The time from the previous correct key to a key: a running mean and a histogram of fixed
// buckets, from which a median can be read without keeping every time.
struct KeyTiming {
    // Upper edges of the buckets in milliseconds; the last bucket takes everything slower.
    static constexpr std::array<int, 12> edgesMs = {100, 150, 200, 250, 300,  375,
                                                    450, 550, 700, 900, 1200, 2000};
    static constexpr int bucketCount = int(edgesMs.size()) + 1;

    std::uint32_t count = 0;
    double meanMs = 0;
    std::array<std::uint32_t, bucketCount> buckets{};

    void add(double ms);
    void merge(const KeyTiming& other);
    void halve();
    // Read from the histogram, linear within the bucket that holds the middle; 0 when empty.
    double medianMs() const;

    friend bool operator==(const KeyTiming&, const KeyTiming&) = default;
};

// What happened at one expected key (or syllable): how often it was expected, which keys
// were pressed instead and how often, and how long it took. `WrongSlots` is the number of keys
// whose mistakes are told apart.
template <int WrongSlots> struct KeyCounts {
    std::uint32_t expected = 0;
    std::uint32_t errors = 0; // every wrong key, including those wrongAs cannot name
    std::array<std::uint32_t, WrongSlots> wrongAs{};
    KeyTiming timing;

    bool empty() const { return expected == 0 && errors == 0; }
    double errorRate() const {
        const double judged = double(expected) + double(errors);
        return judged == 0 ? 0.0 : double(errors) / judged;
    }
    // The slot of the wrong key pressed most often; -1 when none is named.
    int commonWrong() const {
        int best = -1;
        for (int i = 0; i < WrongSlots; ++i)
            if (wrongAs[i] > 0 && (best < 0 || wrongAs[i] > wrongAs[best]))
                best = i;
        return best;
    }
    void merge(const KeyCounts& other) {
        expected += other.expected;
        errors += other.errors;
        for (int i = 0; i < WrongSlots; ++i)
            wrongAs[i] += other.wrongAs[i];
        timing.merge(other.timing);
    }
    void halve() {
        expected /= 2;
        errors /= 2;
        for (auto& n : wrongAs)
            n /= 2;
        timing.halve();
    }
    friend bool operator==(const KeyCounts&, const KeyCounts&) = default;
};

// The keys of the key table: printable ASCII from space to "~", letters folded to lower case
// (one key cap). A wrong key outside them is counted but not named.
namespace keyslots {
inline constexpr int count = 0x7f - 0x20;
// The slot of a typed or expected character; -1 for anything else.
int of(QStringView character);
int of(char16_t c);
QChar character(int slot);
} // namespace keyslots

// The letters and digits of pinyin, the keys a syllable's mistakes are told apart by.
namespace pinyinslots {
inline constexpr int count = 36;
int of(char16_t c); // -1 outside a-z, 0-9
QChar character(int slot);
} // namespace pinyinslots

using KeyEntry = KeyCounts<keyslots::count>;
using SyllableEntry = KeyCounts<pinyinslots::count>;

// A fixed open-addressed table of named entries (pinyin syllables, initials, finals): names of
// up to seven ASCII letters, no allocation. A name that finds the table full is dropped.
template <int Capacity> class NamedTable {
public:
    static constexpr int capacity = Capacity;
    struct Slot {
        std::array<char, 8> name{}; // NUL-terminated; empty = free
        SyllableEntry counts;
        friend bool operator==(const Slot&, const Slot&) = default;
    };

    // The entry of `name`, made on first use; none for a name that does not fit or a full table.
    SyllableEntry* find(QStringView name, bool create);
    const SyllableEntry* find(QStringView name) const {
        return const_cast<NamedTable*>(this)->find(name, false);
    }
    const std::array<Slot, Capacity>& slots() const { return slots_; }
    int size() const { return size_; }
    void merge(const NamedTable& other);
    void clear() { *this = NamedTable(); }

    friend bool operator==(const NamedTable&, const NamedTable&) = default;

private:
    std::array<Slot, Capacity> slots_{};
    int size_ = 0;
};

// Splits a toneless pinyin syllable into its initial ("zh", "b", ...; empty for none) and its
// final (the rest).
struct PinyinParts {
    QStringView initial;
    QStringView final;
};
PinyinParts splitPinyin(QStringView syllable);

// Per-key and per-syllable statistics: of one run while it is typed, and of all runs as the
// store keeps them. Fixed in size, so that collecting allocates nothing and the file that
// holds it stays bounded however many runs it sums.
struct KeyStats {
    // Past this many expectations a key's counts are halved, so old practice weighs less than
    // new and no counter grows without end.
    static constexpr std::uint32_t halveAbove = 6000;
    // Runs with fewer keys than this are not added.
    static constexpr int minimumRunKeys = 10;

    std::array<KeyEntry, keyslots::count> keys{};
    NamedTable<512> syllables;
    NamedTable<32> initials;
    NamedTable<64> finals;

    // Keys expected (correct or not) over the key table.
    std::uint64_t totalKeys() const;
    bool empty() const { return totalKeys() == 0 && syllables.size() == 0; }
    // Adds a run's statistics; returns false (and adds nothing) for a run shorter than
    // minimumRunKeys.
    bool addRun(const KeyStats& run);
    // Entry by entry, the copy that has seen more: merging a backup twice, or one's own,
    // changes nothing.
    void mergeBackup(const KeyStats& other);

    nlohmann::ordered_json toJson() const;
    // Throws json::JsonError for a malformed table; unknown keys and names are skipped.
    static KeyStats fromJson(simdjson::dom::element e, const json::Where& where);

    friend bool operator==(const KeyStats&, const KeyStats&) = default;
};

// Adds one run's keys as they are judged. Holds the run's fixed table and the times it needs;
// a typing session or a game feeds it. No call allocates.
class KeyStatsCollector {
public:
    KeyStatsCollector();
    const KeyStats& stats() const { return *stats_; }
    void reset();
    // The clock stopped (pause): the next key has no time from the previous one.
    void breakTiming();

    // An exact-character key: `expected` was wanted, `typed` came.
    void correctKey(QStringView expected, std::int64_t atMicros);
    void wrongKey(QStringView expected, QStringView typed);

    // Pinyin: letter `position` of `syllable` typed correctly (the syllable is done after its
    // last letter), or a wrong key in its place.
    void correctLetter(QStringView syllable, int position, std::int64_t atMicros);
    void wrongLetter(QStringView syllable, int position, QStringView typed);

    // Intervals longer than this are a learner who stopped, not a slow key.
    static constexpr std::int64_t longestIntervalMicros = 5'000'000;

private:
    void addKey(int slot, std::int64_t atMicros);

    std::unique_ptr<KeyStats> stats_;
    std::optional<std::int64_t> lastCorrectAt_;
    std::optional<std::int64_t> unitStartAt_; // last correct key before the syllable's first letter
    std::optional<std::int64_t> splitAt_;     // the initial's last letter
    bool unitTimed_ = false; // the current syllable has had no pause since its first letter
};

} // namespace keyquill
