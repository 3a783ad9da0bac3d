/*
 * Builds generated practice lessons from the learner's weakest keys or pinyin syllables and
 * encodes them in route ids. A route id carries only a seed; resolveWeakKeyDrill decodes it and
 * passes it to makeKeyDrill or makeSyllableDrill, which rank the current statistics, collect
 * matching content from the catalog and draw from it until enough keys are counted. Randomness
 * comes from one RankDraw per drill, so the same seed, statistics and content repeat the same
 * sequence of draws. Adding, removing or reordering a draw therefore changes what every existing
 * seed produces.
 */
#include "data/weak_key_drill.h"

#include "models/key_weakness.h"
#include "models/poem.h"

#include <QHash>

#include <random>

namespace keyquill {

namespace {
const QString routePrefix = QStringLiteral("weak-keys~");
constexpr int itemsPerLine = 7;

// Draws an index by rank: of n items the first n times as often as the last.
class RankDraw {
public:
    // The weights n, n-1, ..., 1 add up to n * (n + 1) / 2, which is 15 for five items. n must be
    // at least 1, or the range in next() is empty.
    RankDraw(int n, std::uint64_t seed)
        : rng_(seed)
        , total_(n * (n + 1) / 2)
        , n_(n) {}
    int next() {
        int r = std::uniform_int_distribution<int>(0, total_ - 1)(rng_);
        // Walks down the weights until r falls below zero. With five items, r = 0..4 gives index
        // 0, 5..8 gives 1, 9..11 gives 2, 12 and 13 give 3, and 14 gives 4.
        for (int i = 0; i < n_; ++i) {
            r -= n_ - i;
            if (r < 0)
                return i;
        }
        return n_ - 1;
    }
    // An even draw from 0..n-1 for choices without a rank; n must be at least 1. It advances the
    // same generator as next().
    int uniform(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double chance() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

private:
    std::mt19937_64 rng_;
    int total_;
    int n_;
};

PracticeUnit keyUnit(QChar c) {
    return {QString(c), QString(c), std::nullopt, false};
}
PracticeUnit lineBreak() {
    return {QStringLiteral("\n"), std::nullopt, std::nullopt, true};
}

// Rejects a word as soon as one character is a space or has no key slot, so a drill never asks for
// a character the key statistics cannot place. An empty word is rejected too.
bool typeable(QStringView word) {
    for (QChar c : word)
        if (c == u' ' || keyslots::of(c.unicode()) < 0)
            return false;
    return !word.isEmpty();
}

// The words of the shipped word lessons, each once, in lesson order.
QStringList shippedWords(const Catalog& catalog) {
    QStringList words;
    QSet<QString> seen;
    for (const LessonData& lesson : catalog.lessons()) {
        if (lesson.mode() != PracticeMode::words)
            continue;
        const QString& text = lesson.text();
        for (const QStringView word : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
            const QStringView w = word.trimmed();
            if (typeable(w) && !seen.contains(w.toString())) {
                seen.insert(w.toString());
                words << w.toString();
            }
        }
    }
    return words;
}

// The text is joined from the units' own characters, line breaks included, so the two cannot
// disagree. Every drill gets the same lesson id, without its seed.
LessonData drillLesson(PracticeMode mode, const QString& subtitle,
                       std::vector<PracticeUnit> units) {
    QString text;
    for (const PracticeUnit& u : units)
        text += u.c;
    return LessonData(weakKeysLessonID(), mode, QStringLiteral("专项练习"), subtitle, 2,
                      std::move(text), std::move(units));
}
} // namespace

QString weakKeyDrillRouteID(std::uint64_t seed) {
    return routePrefix + QString::number(seed);
}

// "weak-keys" alone gives seed 0 and "weak-keys~17" gives 17. "weak-keys~" and "weak-keys~x" give
// none, because the part after the prefix must parse as an unsigned 64-bit number.
std::optional<std::uint64_t> weakKeyDrillSeed(QStringView id) {
    if (id == weakKeysLessonID())
        return 0;
    if (!id.startsWith(routePrefix))
        return std::nullopt;
    bool ok = false;
    const std::uint64_t seed = id.mid(routePrefix.size()).toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(seed) : std::nullopt;
}

PracticeRoute weakKeyDrillRoute(PracticeMode mode, const Clock& clock) {
    return PracticeRoute{mode, weakKeyDrillRouteID(std::uint64_t(clock.nowMicros()))};
}

std::optional<LessonData> resolveWeakKeyDrill(const Catalog& catalog, const KeyStats& stats,
                                              PracticeMode mode, QStringView routeLessonID) {
    const auto seed = weakKeyDrillSeed(routeLessonID);
    if (!seed)
        return std::nullopt;
    // Any mode other than chinese gets the key drill, whose lesson is marked keyboard whatever
    // mode was asked for.
    if (mode == PracticeMode::chinese)
        return makeSyllableDrill(catalog, stats, *seed);
    return makeKeyDrill(catalog, stats, *seed);
}

QStringList drillKeys(const KeyStats& stats) {
    QStringList keys;
    if (stats.totalKeys() < keysForWeakness)
        return keys;
    for (const WeakEntry& e : rankKeys(stats)) {
        // The ranking runs from weakest to strongest, so the first entry without weakness ends the
        // search. A skipped space does not count towards the five, so a sixth entry can still fill
        // the list.
        if (keys.size() == 5 || e.weakness <= 0)
            break;
        if (e.name != u" ")
            keys << e.name;
    }
    return keys;
}

QStringList drillSyllables(const KeyStats& stats) {
    QStringList out;
    for (const WeakEntry& e : rankSyllables(stats)) {
        if (out.size() == 5 || e.weakness <= 0)
            break;
        out << e.name;
    }
    return out;
}

LessonData makeKeyDrill(const Catalog& catalog, const KeyStats& stats, std::uint64_t seed,
                        int targetKeys) {
    QStringList keys = drillKeys(stats);
    // The fallback has six keys, so "f" is drawn 6 times in 21 and "l" once.
    if (keys.isEmpty())
        keys = {QStringLiteral("f"), QStringLiteral("j"), QStringLiteral("d"),
                QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("l")};
    const int n = int(keys.size());
    RankDraw draw(n, seed);

    // The words that hold each key, letters matched whatever their case.
    const QStringList words = shippedWords(catalog);
    // Indexed like keys, so an index from draw.next() selects both the key and its words. An entry
    // stays empty when no shipped word contains the key.
    std::vector<QStringList> wordsWith(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (const QString& w : words)
            if (w.contains(keys[i], Qt::CaseInsensitive))
                wordsWith[std::size_t(i)] << w;

    static const QString partners = QStringLiteral("fjdksla");
    std::vector<PracticeUnit> units;
    int typed = 0;
    bool groupsLine = true;
    while (typed < targetKeys) {
        // typed counts spaces and letters but not line breaks. It is tested before each item and
        // an item is never cut, so the total can pass targetKeys: from 199 of 200, a space and a
        // group of four end at 204.
        for (int item = 0; item < itemsPerLine && typed < targetKeys; ++item) {
            if (item > 0) {
                units.push_back(keyUnit(u' '));
                ++typed;
            }
            const int k = draw.next();
            const QStringList& candidates = wordsWith[std::size_t(k)];
            QString piece;
            // Lines alternate between groups and words. On a word line, a key without any words
            // still gets a group, so the line keeps its number of items.
            if (!groupsLine && !candidates.isEmpty()) {
                piece = candidates[draw.uniform(int(candidates.size()))];
            } else {
                // A group of four: the drawn key twice, the rest weak keys or home-row partners.
                piece = keys[k] + keys[k];
                // With one or two weak keys, the lower chance of 0.35 brings in more partners;
                // otherwise a group would be little more than the same key repeated. The 7 in the
                // partner draw must match the length of partners.
                while (piece.size() < 4)
                    piece += draw.chance() < (n >= 3 ? 0.6 : 0.35)
                                 ? keys[draw.next()]
                                 : QString(partners[draw.uniform(7)]);
                // The shuffle's generator is seeded from draw, so the order inside a group also
                // follows the drill's seed.
                std::shuffle(piece.begin(), piece.end(),
                             std::mt19937(unsigned(draw.uniform(1 << 30))));
            }
            for (QChar c : piece)
                units.push_back(keyUnit(c));
            typed += int(piece.size());
        }
        units.push_back(lineBreak());
        groupsLine = !groupsLine;
    }
    // Each line ends with a break, and the last one would leave an empty line to type. The
    // emptiness test covers a targetKeys of zero or less, where no line is made.
    if (!units.empty() && units.back().nl)
        units.pop_back();
    QString subtitle = QStringLiteral("薄弱按键 ");
    for (const QString& k : std::as_const(keys))
        subtitle += keyDisplayName(k) + u' ';
    return drillLesson(PracticeMode::keyboard, subtitle.trimmed(), std::move(units));
}

std::optional<LessonData> makeSyllableDrill(const Catalog& catalog, const KeyStats& stats,
                                            std::uint64_t seed, int targetKeys) {
    const QStringList syllables = drillSyllables(stats);
    if (syllables.isEmpty())
        return std::nullopt;
    const int n = int(syllables.size());
    // Maps a syllable to its position in the ranking, so scan needs one lookup per unit instead of
    // a search through the list.
    QHash<QString, int> rank;
    for (int i = 0; i < n; ++i)
        rank.insert(syllables[i], i);

    // Each weak syllable's characters and two-character words, as the content writes them.
    using Piece = std::pair<const PracticeUnit*, int>; // first unit and length
    std::vector<std::vector<Piece>> pieces(static_cast<std::size_t>(n));
    const auto scan = [&](const std::vector<PracticeUnit>& units) {
        const int count = int(units.size());
        for (int i = 0; i < count; ++i) {
            if (!units[i].req)
                continue;
            const auto it = rank.constFind(*units[i].req);
            if (it == rank.constEnd())
                continue;
            // A weak syllable yields its character alone and, if the next unit is also typed, the
            // pair starting there. For two weak characters A and B before a comma, A adds "A" and
            // "AB", while B adds only "B". Repeated occurrences are kept, so frequent characters
            // are drawn more often.
            auto& list = pieces[std::size_t(*it)];
            list.push_back({&units[i], 1});
            if (i + 1 < count && units[i + 1].req && !units[i + 1].nl)
                list.push_back({&units[i], 2});
        }
    };
    for (const LessonData& lesson : catalog.lessons())
        if (lesson.mode() == PracticeMode::chinese)
            scan(lesson.units());
    for (const PoemData& poem : catalog.poems())
        scan(poem.units());

    // Syllables without content are dropped before weighting, and the rest close ranks: if the
    // second of five has no pieces, the other four get weights 4, 3, 2 and 1. It also means that
    // the list drawn from below is never empty.
    std::vector<int> usable;
    for (int i = 0; i < n; ++i)
        if (!pieces[std::size_t(i)].empty())
            usable.push_back(i);
    if (usable.empty())
        return std::nullopt;
    RankDraw draw(int(usable.size()), seed);
    std::vector<PracticeUnit> units;
    int typed = 0;
    while (typed < targetKeys) {
        for (int item = 0; item < itemsPerLine && typed < targetKeys; ++item) {
            // The wide space has no required keys, so it separates pieces without adding to typed.
            if (item > 0)
                units.push_back({QStringLiteral("　"), std::nullopt, std::nullopt, false});
            const auto& list = pieces[std::size_t(usable[std::size_t(draw.next())])];
            const Piece piece = list[std::size_t(draw.uniform(int(list.size())))];
            for (int j = 0; j < piece.second; ++j) {
                units.push_back(piece.first[j]);
                // scan admitted only units with required keys, for both units of a pair, so req
                // holds a value here. The count is in pinyin letters, not characters.
                typed += int(piece.first[j].req->size());
            }
        }
        units.push_back(lineBreak());
    }
    units.pop_back();
    return drillLesson(PracticeMode::chinese, QStringLiteral("薄弱音节 ") + syllables.join(u' '),
                       std::move(units));
}

} // namespace keyquill
