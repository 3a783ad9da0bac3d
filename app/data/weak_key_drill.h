#pragma once

#include "base/clock.h"
#include "data/catalog.h"
#include "models/key_stats.h"
#include "models/lesson.h"
#include "models/routes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace keyquill {

// Drills made from the learner's weakest keys or pinyin syllables. They are generated, never
// stored: each call makes a new one from its seed, and every run of one is recorded under the
// lesson id weakKeysLessonID().
inline QString weakKeysLessonID() {
    return QStringLiteral("weak-keys");
}

// The lesson id a practice route carries for a drill: the record's id and the drill's seed.
QString weakKeyDrillRouteID(std::uint64_t seed);
// The seed of a drill's route id; none for any other lesson id.
std::optional<std::uint64_t> weakKeyDrillSeed(QStringView routeLessonID);

// The route of a new drill of `mode` (keyboard: weak keys; chinese: weak syllables), its seed
// taken from the clock, so that each one opened is another.
PracticeRoute weakKeyDrillRoute(PracticeMode mode, const Clock& clock = Clock::system());
// The drill a route's lesson id names, built from the current statistics: none for another
// lesson id, or for a Chinese drill without data or content.
std::optional<LessonData> resolveWeakKeyDrill(const Catalog& catalog, const KeyStats& stats,
                                              PracticeMode mode, QStringView routeLessonID);

// The keys a drill practises, weakest first: up to five ranked keys with some weakness (space
// left out, it comes between the groups anyway); none when there is too little data.
QStringList drillKeys(const KeyStats& stats);
QStringList drillSyllables(const KeyStats& stats);

// About `targetKeys` keys (mode keyboard): lines of letter groups drawn from the weak keys and
// lines of words from the shipped word lessons that contain them, both drawn by weight: the
// weakest key five times as often as the fifth. Without enough data, the home row.
LessonData makeKeyDrill(const Catalog& catalog, const KeyStats& stats, std::uint64_t seed,
                        int targetKeys = 200);
// About `targetKeys` pinyin letters (mode chinese): characters and two-character words from
// the Chinese lessons and the poems whose syllables are the weakest, drawn by weight as above.
// None when the content holds no character of those syllables.
std::optional<LessonData> makeSyllableDrill(const Catalog& catalog, const KeyStats& stats,
                                            std::uint64_t seed, int targetKeys = 200);

} // namespace keyquill
