/*
 * Counts how often keys and pinyin syllables were expected and mistaken and how long they took,
 * and sums such tables over many runs. A collector fills one run's table as keys are judged: a
 * single key goes straight to its slot, while a syllable is booked when its last letter arrives,
 * together with its initial and final. A run is then folded into a long-lived table, whose entries
 * age by halving. A backup is combined differently, by keeping the larger copy of an entry. The
 * same structure is written to JSON and read back with checks on its counts.
 */
#include "models/key_stats.h"

#include "base/json_read.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace keyquill {

// ---------------------------------------------------------------- timing

void KeyTiming::add(double ms) {
    // The count goes up first because the running mean divides by it: a mean of 200 over 3 times
    // and a fourth time of 240 give 200 + 40 / 4 = 210.
    ++count;
    meanMs += (ms - meanMs) / double(count);
    // Finds the first edge above the time, so a time equal to an edge belongs to the next bucket:
    // 100 ms lands in bucket 1, while 99.9 is cut to 99 and lands in bucket 0. From 2000 ms on no
    // edge is above, and the index is that of the last bucket.
    const auto edge = std::upper_bound(edgesMs.begin(), edgesMs.end(), int(ms));
    ++buckets[std::size_t(edge - edgesMs.begin())];
}

void KeyTiming::merge(const KeyTiming& other) {
    // Without this, merging two empty timings would divide 0 by 0 and leave NaN as the mean.
    if (other.count == 0)
        return;
    const double total = double(count) + double(other.count);
    // Weighs by the old count, so it must run before the counts are added.
    meanMs = (meanMs * double(count) + other.meanMs * double(other.count)) / total;
    count += other.count;
    for (int i = 0; i < bucketCount; ++i)
        buckets[i] += other.buckets[i];
}

void KeyTiming::halve() {
    // The count is rebuilt from the halved buckets so that it stays their sum: buckets of 3 and 1
    // become 1 and 0, which gives 1, where half of 4 would be 2. The mean is kept while any time
    // is left.
    count = 0;
    for (auto& n : buckets) {
        n /= 2;
        count += n;
    }
    if (count == 0)
        meanMs = 0;
}

double KeyTiming::medianMs() const {
    // Sums the buckets instead of using count, so the median rests on the histogram alone.
    std::uint64_t total = 0;
    for (auto n : buckets)
        total += n;
    if (total == 0)
        return 0;
    const double half = double(total) / 2.0;
    double below = 0;
    for (int i = 0; i < bucketCount; ++i) {
        const double n = buckets[i];
        // The bucket where the running sum reaches half holds the median. With 1 time in bucket 0
        // and 3 in bucket 1, half is 2 and below is 1, so the result is 100 + 50 * (2 - 1) / 3,
        // about 117 ms. Testing n also keeps it from being a zero divisor.
        if (n > 0 && below + n >= half) {
            const double low = i == 0 ? 0.0 : edgesMs[i - 1];
            // The open last bucket is read as twice as wide as the one before it.
            const double high = i < int(edgesMs.size()) ? edgesMs[i] : edgesMs.back() * 2.0;
            return low + (high - low) * (half - below) / n;
        }
        below += n;
    }
    return edgesMs.back();
}

// ---------------------------------------------------------------- slots

namespace keyslots {
// Space is slot 0 and "~" slot 94; "F" and "f" both give 70.
int of(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        c = char16_t(c - u'A' + u'a');
    return c >= 0x20 && c < 0x7f ? int(c) - 0x20 : -1;
}
int of(QStringView character) {
    // An empty text or a surrogate pair is not one code unit and has no slot.
    return character.size() == 1 ? of(character[0].unicode()) : -1;
}
QChar character(int slot) {
    return QChar(char16_t(slot + 0x20));
}
} // namespace keyslots

namespace pinyinslots {
// Unlike keyslots::of, this does not fold upper case, so wrongLetter lowers its key first. "a" is
// 0, "z" 25, "0" 26 and "9" 35.
int of(char16_t c) {
    if (c >= u'a' && c <= u'z')
        return c - u'a';
    if (c >= u'0' && c <= u'9')
        return 26 + (c - u'0');
    return -1;
}
QChar character(int slot) {
    return slot < 26 ? QChar(char16_t(u'a' + slot)) : QChar(char16_t(u'0' + slot - 26));
}
} // namespace pinyinslots

// ---------------------------------------------------------------- named tables

namespace {
// Expects `out` to be zeroed: only the name's own characters are written, and the size check
// leaves at least one zero to end it. On false, `out` may be partly filled.
template <std::size_t N> bool nameFits(QStringView name, std::array<char, N>& out) {
    if (name.isEmpty() || name.size() >= qsizetype(N))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x21 || c >= 0x7f)
            return false;
        out[std::size_t(i)] = char(c);
    }
    return true;
}
} // namespace

template <int Capacity> SyllableEntry* NamedTable<Capacity>::find(QStringView name, bool create) {
    std::array<char, 8> key{};
    if (!nameFits(name, key))
        return nullptr;
    // An FNV-1a hash over the name up to its terminator.
    std::uint32_t hash = 2166136261u;
    for (char c : key) {
        if (!c)
            break;
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    }
    for (int probe = 0; probe < Capacity; ++probe) {
        // Linear probing that wraps at the end of the table. The capacities in use are powers of
        // two, so the step stays even when the 32-bit sum overflows.
        Slot& slot = slots_[(hash + std::uint32_t(probe)) % Capacity];
        // A free slot ends the search, since a name would have been placed here at the latest.
        // This holds because names are never removed one by one; removing one would cut off those
        // probed past it.
        if (slot.name[0] == 0) {
            if (!create)
                return nullptr;
            slot.name = key;
            ++size_;
            return &slot.counts;
        }
        if (slot.name == key)
            return &slot.counts;
    }
    return nullptr;
}

template <int Capacity> void NamedTable<Capacity>::merge(const NamedTable& other) {
    for (const Slot& slot : other.slots_) {
        if (slot.name[0] == 0)
            continue;
        // The name already fitted one table, so null here means that this one is full, and the
        // entry is dropped.
        if (SyllableEntry* mine = find(QLatin1StringView(slot.name.data()).toString(), true))
            mine->merge(slot.counts);
    }
}

// The member templates are defined in this source file, so a table of another capacity needs its
// own line here to link.
template class NamedTable<512>;
template class NamedTable<32>;
template class NamedTable<64>;

PinyinParts splitPinyin(QStringView syllable) {
    // The two-letter initials stand first, or "zhuang" would match "z" and leave "huang".
    static constexpr const char16_t* initials[] = {
        u"zh", u"ch", u"sh", u"b", u"p", u"m", u"f", u"d", u"t", u"n", u"l", u"g",
        u"k",  u"h",  u"j",  u"q", u"x", u"r", u"z", u"c", u"s", u"y", u"w"};
    for (const char16_t* initial : initials) {
        // The syllable must be longer than the initial, so "n" alone has no initial and is all
        // final. The returned views point into the caller's text, which must outlive them.
        const QStringView i(initial);
        if (syllable.size() > i.size() && syllable.startsWith(i))
            return {syllable.left(i.size()), syllable.mid(i.size())};
    }
    return {QStringView(), syllable};
}

// ---------------------------------------------------------------- the table

std::uint64_t KeyStats::totalKeys() const {
    std::uint64_t n = 0;
    for (const KeyEntry& k : keys)
        n += k.expected;
    return n;
}

namespace {
// Halves until the limit is met, as one merge may overshoot it more than twice: 5000 + 20000 goes
// to 12500, 6250 and then 3125. Exactly 6000 stays. Errors and times are halved along with it, so
// the rates hardly change.
template <class Entry> void addAndAge(Entry& mine, const Entry& run) {
    mine.merge(run);
    while (mine.expected > KeyStats::halveAbove)
        mine.halve();
}
template <int C> void addTable(NamedTable<C>& mine, const NamedTable<C>& run) {
    for (const auto& slot : run.slots()) {
        if (slot.name[0] == 0)
            continue;
        if (SyllableEntry* entry = mine.find(QLatin1StringView(slot.name.data()).toString(), true))
            addAndAge(*entry, slot.counts);
    }
}
// Widened before adding, so two large 32-bit counts cannot overflow.
std::uint64_t judged(const auto& entry) {
    return std::uint64_t(entry.expected) + entry.errors;
}
template <int C> void mergeLarger(NamedTable<C>& mine, const NamedTable<C>& other) {
    for (const auto& slot : other.slots()) {
        if (slot.name[0] == 0)
            continue;
        if (SyllableEntry* entry = mine.find(QLatin1StringView(slot.name.data()).toString(), true))
            if (judged(slot.counts) > judged(*entry))
                *entry = slot.counts;
    }
}
} // namespace

bool KeyStats::addRun(const KeyStats& run) {
    std::uint64_t runKeys = 0;
    // Correct and wrong presses both count towards the minimum: 7 right and 3 wrong make 10 and
    // are added. The check comes before the first change, so a refused run leaves no trace.
    for (const KeyEntry& k : run.keys)
        runKeys += judged(k);
    if (runKeys < std::uint64_t(minimumRunKeys))
        return false;
    for (int i = 0; i < keyslots::count; ++i)
        if (!run.keys[i].empty())
            addAndAge(keys[i], run.keys[i]);
    addTable(syllables, run.syllables);
    addTable(initials, run.initials);
    addTable(finals, run.finals);
    return true;
}

void KeyStats::mergeBackup(const KeyStats& other) {
    // Copies are compared, not summed: 40 presses here and 55 in the backup give the backup's 55,
    // not 95.
    for (int i = 0; i < keyslots::count; ++i)
        if (judged(other.keys[i]) > judged(keys[i]))
            keys[i] = other.keys[i];
    mergeLarger(syllables, other.syllables);
    mergeLarger(initials, other.initials);
    mergeLarger(finals, other.finals);
}

// ---------------------------------------------------------------- JSON

namespace {
using ojson = nlohmann::ordered_json;

// `slotChar` must belong to the same slot numbering as `Slots`, because it names the keys of
// wrongAs. Slots without mistakes are left out, while the histogram is written in full because its
// buckets are known only by position.
template <int Slots> ojson entryJson(const KeyCounts<Slots>& e, QChar (*slotChar)(int)) {
    ojson j;
    j["expected"] = e.expected;
    j["errors"] = e.errors;
    ojson wrong = ojson::object();
    for (int i = 0; i < Slots; ++i)
        if (e.wrongAs[i] > 0)
            wrong[QString(slotChar(i)).toStdString()] = e.wrongAs[i];
    j["wrongAs"] = std::move(wrong);
    j["timed"] = e.timing.count;
    j["meanMs"] = e.timing.meanMs;
    ojson hist = ojson::array();
    for (auto n : e.timing.buckets)
        hist.push_back(n);
    j["histogram"] = std::move(hist);
    return j;
}

template <int C> ojson tableJson(const NamedTable<C>& table) {
    ojson j = ojson::object();
    for (const auto& slot : table.slots())
        if (slot.name[0] != 0 && !slot.counts.empty())
            j[slot.name.data()] = entryJson(slot.counts, &pinyinslots::character);
    return j;
}

std::uint32_t countFrom(simdjson::dom::element e, const json::Where& where) {
    std::uint64_t v = 0;
    // Negative numbers, fractions and strings are not read as uint64, and the range check keeps
    // the cast below from cutting off high bits.
    if (e.get_uint64().get(v) != simdjson::SUCCESS || v > 0xffffffffu)
        json::fail(where, QStringLiteral("expected a count"));
    return std::uint32_t(v);
}

simdjson::dom::object objectFrom(simdjson::dom::element e, const json::Where& where) {
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        json::fail(where, QStringLiteral("expected an object"));
    return o;
}

template <int Slots>
KeyCounts<Slots> entryFrom(simdjson::dom::element e, const json::Where& where,
                           int (*slotOf)(char16_t)) {
    const simdjson::dom::object o = objectFrom(e, where);
    // Starts from zeros, so a field absent from the object simply keeps 0.
    KeyCounts<Slots> out;
    simdjson::dom::element v;
    if (o["expected"].get(v) == simdjson::SUCCESS)
        out.expected = countFrom(v, where.key("expected"));
    if (o["errors"].get(v) == simdjson::SUCCESS)
        out.errors = countFrom(v, where.key("errors"));
    if (o["wrongAs"].get(v) == simdjson::SUCCESS) {
        const json::Where at = where.key("wrongAs");
        for (auto field : objectFrom(v, at)) {
            const QString key = json::toQString(field.key);
            // A key that names no slot is skipped, and its value is not checked.
            const int slot = key.size() == 1 ? slotOf(key[0].unicode()) : -1;
            if (slot >= 0)
                out.wrongAs[slot] = countFrom(field.value, at);
        }
    }
    if (o["timed"].get(v) == simdjson::SUCCESS)
        out.timing.count = countFrom(v, where.key("timed"));
    // Unlike the counts, a mean of the wrong type or out of range is not an error; it is ignored
    // and stays 0.
    double mean = 0;
    if (o["meanMs"].get(v) == simdjson::SUCCESS && v.get_double().get(mean) == simdjson::SUCCESS &&
        mean >= 0 && mean < 1e7)
        out.timing.meanMs = mean;
    simdjson::dom::array hist;
    if (o["histogram"].get(v) == simdjson::SUCCESS) {
        if (v.get_array().get(hist) != simdjson::SUCCESS)
            json::fail(where.key("histogram"), QStringLiteral("expected an array"));
        int i = 0;
        // A shorter array leaves the remaining buckets at 0, and surplus elements are ignored.
        for (simdjson::dom::element n : hist)
            if (i < KeyTiming::bucketCount)
                out.timing.buckets[std::size_t(i++)] = countFrom(n, where.key("histogram"));
    }
    return out;
}

template <int C>
void tableFrom(simdjson::dom::object parent, const char* key, const json::Where& where,
               NamedTable<C>& table) {
    simdjson::dom::element v;
    if (parent[key].get(v) != simdjson::SUCCESS)
        return;
    const json::Where at = where.key(key);
    for (auto field : objectFrom(v, at))
        if (SyllableEntry* entry = table.find(json::toQString(field.key), true))
            *entry = entryFrom<pinyinslots::count>(field.value, at, &pinyinslots::of);
}

// Picks the char16_t overload of keyslots::of in the form entryFrom takes.
int keySlotOf(char16_t c) {
    return keyslots::of(c);
}
} // namespace

ojson KeyStats::toJson() const {
    ojson j;
    j["version"] = 1;
    ojson keyObject = ojson::object();
    for (int i = 0; i < keyslots::count; ++i)
        if (!keys[i].empty())
            keyObject[QString(keyslots::character(i)).toStdString()] =
                entryJson(keys[i], &keyslots::character);
    j["keys"] = std::move(keyObject);
    j["syllables"] = tableJson(syllables);
    j["initials"] = tableJson(initials);
    j["finals"] = tableJson(finals);
    return j;
}

KeyStats KeyStats::fromJson(simdjson::dom::element e, const json::Where& where) {
    const simdjson::dom::object o = objectFrom(e, where);
    KeyStats out;
    simdjson::dom::element v;
    if (o["keys"].get(v) == simdjson::SUCCESS) {
        const json::Where at = where.key("keys");
        for (auto field : objectFrom(v, at)) {
            const int slot = keyslots::of(json::toQString(field.key));
            // An upper-case letter folds onto its key; only the lower-case name is written.
            if (slot >= 0 && keyslots::character(slot) == json::toQString(field.key))
                out.keys[slot] = entryFrom<keyslots::count>(field.value, at, &keySlotOf);
        }
    }
    tableFrom(o, "syllables", where, out.syllables);
    tableFrom(o, "initials", where, out.initials);
    tableFrom(o, "finals", where, out.finals);
    return out;
}

// ---------------------------------------------------------------- collecting

KeyStatsCollector::KeyStatsCollector()
    : stats_(std::make_unique<KeyStats>()) {}

// Overwrites the table in place, so a reference obtained from stats() stays valid.
void KeyStatsCollector::reset() {
    *stats_ = KeyStats();
    breakTiming();
}

// Besides the key interval, this drops the syllable in progress: its remaining letters are still
// counted, but no time is booked for it.
void KeyStatsCollector::breakTiming() {
    lastCorrectAt_.reset();
    unitStartAt_.reset();
    splitAt_.reset();
    unitTimed_ = false;
}

// Needs a valid slot. Only correct keys move lastCorrectAt_, so time lost to a mistake falls on
// the key that follows: right at 0 ms, wrong at 200 and right at 500 gives 500 ms. A negative gap,
// or one over five seconds, is not timed, yet the next interval still starts here.
void KeyStatsCollector::addKey(int slot, std::int64_t atMicros) {
    KeyEntry& entry = stats_->keys[std::size_t(slot)];
    ++entry.expected;
    if (lastCorrectAt_) {
        const std::int64_t gap = atMicros - *lastCorrectAt_;
        if (gap >= 0 && gap <= longestIntervalMicros)
            entry.timing.add(double(gap) / 1000.0);
    }
    lastCorrectAt_ = atMicros;
}

void KeyStatsCollector::correctKey(QStringView expected, std::int64_t atMicros) {
    // A character outside the key table has no entry but still moves the clock, so the next key is
    // timed from it.
    const int slot = keyslots::of(expected);
    if (slot >= 0)
        addKey(slot, atMicros);
    else
        lastCorrectAt_ = atMicros;
}

void KeyStatsCollector::wrongKey(QStringView expected, QStringView typed) {
    const int slot = keyslots::of(expected);
    if (slot < 0)
        return;
    KeyEntry& entry = stats_->keys[std::size_t(slot)];
    ++entry.errors;
    const int as = keyslots::of(typed);
    // "F" typed for "f" shares its slot, so it counts as an error without being named as another
    // key.
    if (as >= 0 && as != slot)
        ++entry.wrongAs[std::size_t(as)];
}

namespace {
// `from` < 0: untimed.
void addTime(SyllableEntry* entry, std::int64_t from, std::int64_t to, qsizetype letters) {
    if (!entry)
        return;
    // The syllable counts as expected even when it is untimed.
    ++entry->expected;
    // Time is stored per letter, so that long and short syllables compare, and the limit grows
    // with the letters: six letters may take up to 30 seconds.
    if (from >= 0 && letters > 0 && to >= from &&
        to - from <= KeyStatsCollector::longestIntervalMicros * letters)
        entry->timing.add(double(to - from) / 1000.0 / double(letters));
}
} // namespace

void KeyStatsCollector::correctLetter(QStringView syllable, int position, std::int64_t atMicros) {
    if (position < 0 || position >= syllable.size())
        return;
    if (position == 0) {
        // Must be read before addKey moves lastCorrectAt_ to this letter; otherwise the first
        // letter's own time would be missing. With no earlier key the syllable stays untimed.
        unitStartAt_ = lastCorrectAt_;
        splitAt_.reset();
        unitTimed_ = unitStartAt_.has_value();
    }
    const PinyinParts parts = splitPinyin(syllable);
    const int slot = keyslots::of(syllable[position].unicode());
    if (slot >= 0)
        addKey(slot, atMicros);
    // A pause inside the syllable leaves it untimed.
    const bool timed = unitTimed_;
    if (!parts.initial.isEmpty() && position == parts.initial.size() - 1)
        splitAt_ = atMicros;
    if (position + 1 < syllable.size())
        return;
    // From here the syllable is complete, and -1 stands for untimed. For "zhuang" after a key at
    // 1.0 s, with "h" at 1.3 s and "g" at 2.2 s, the syllable gets 1200 / 6 = 200 ms, "zh" 300 / 2
    // = 150 and "uang" 900 / 4 = 225.
    const std::int64_t startAt = timed && unitStartAt_ ? *unitStartAt_ : -1;
    const std::int64_t split = timed && splitAt_ ? *splitAt_ : -1;
    addTime(stats_->syllables.find(syllable, true), startAt, atMicros, syllable.size());
    if (!parts.initial.isEmpty()) {
        addTime(stats_->initials.find(parts.initial, true), split < 0 ? -1 : startAt, split,
                parts.initial.size());
        addTime(stats_->finals.find(parts.final, true), split, atMicros, parts.final.size());
    } else {
        // With no initial, as in "er", the final is the whole syllable and takes its full time.
        addTime(stats_->finals.find(parts.final, true), startAt, atMicros, parts.final.size());
    }
    unitTimed_ = false;
}

void KeyStatsCollector::wrongLetter(QStringView syllable, int position, QStringView typed) {
    if (position < 0 || position >= syllable.size())
        return;
    // Books the mistake on the key itself; the rest books it on the syllable and on one of its
    // parts.
    wrongKey(syllable.mid(position, 1), typed);
    const int as = typed.size() == 1 ? pinyinslots::of(QChar(typed[0]).toLower().unicode()) : -1;
    const auto note = [&](SyllableEntry* entry) {
        if (!entry)
            return;
        ++entry->errors;
        if (as >= 0)
            ++entry->wrongAs[std::size_t(as)];
    };
    note(stats_->syllables.find(syllable, true));
    const PinyinParts parts = splitPinyin(syllable);
    // In "zhuang", a mistake at position 1 goes to "zh" and one at position 3 to "uang". Without
    // an initial its size is 0, so the final takes them all.
    if (position < parts.initial.size())
        note(stats_->initials.find(parts.initial, true));
    else
        note(stats_->finals.find(parts.final, true));
}

} // namespace keyquill
