#pragma once

#include "models/key_stats.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace keyquill {

// How weak a key is, from 0 to 1: its error rate (three presses in ten wrong or worse is
// the top of the scale) weighs 0.6, its slowness against the learner's typical time (two and a
// half times as slow or worse is the top) 0.4. A key with no time is judged by its errors.
double weaknessScore(double errorRate, double medianMs, double typicalMs);

// One key or syllable with its weakness, weakest first in the lists below.
struct WeakEntry {
    QString name; // the character of a key ("f", " ", ";") or a syllable ("zhuang")
    double weakness = 0;
    double errorRate = 0;
    double medianMs = 0;
    std::optional<QChar> commonWrong;
    std::uint32_t expected = 0;
};

// Below this many keys the statistics say nothing yet.
inline constexpr std::uint64_t keysForWeakness = 200;
// A key or syllable seen fewer times than this is left out of the ranking.
inline constexpr std::uint32_t samplesForWeakness = 5;

// The median over every timed key (or syllable) together: what is slow for this learner.
double typicalKeyMs(const KeyStats& stats);
double typicalSyllableMs(const KeyStats& stats);
std::vector<WeakEntry> rankKeys(const KeyStats& stats);
std::vector<WeakEntry> rankSyllables(const KeyStats& stats);

// How a key is named to the learner: "F", "空格", ";".
QString keyDisplayName(QStringView character);

} // namespace keyquill
