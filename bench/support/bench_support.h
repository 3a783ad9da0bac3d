/*
 * Builds two fixed practice texts and picks quantiles out of timing samples. Both builders repeat
 * a short source until there are enough units, then move the list into a LessonData, so each call
 * yields the same lesson. The functions share no state and can be called in any order.
 */
#pragma once

#include "models/lesson.h"

#include <QString>

#include <algorithm>

#include <utility>
#include <vector>

namespace keyquill::bench {

// 400 units: lines of 14 characters closed by a full stop (passed over), pinyin on each.
inline LessonData chineseLesson400() {
    const std::pair<const char*, const char*> chars[] = {
        {"春", "chun"}, {"眠", "mian"}, {"不", "bu"}, {"觉", "jue"},  {"晓", "xiao"},
        {"处", "chu"},  {"闻", "wen"},  {"啼", "ti"}, {"鸟", "niao"}, {"夜", "ye"},
        {"来", "lai"},  {"风", "feng"}, {"雨", "yu"}, {"声", "sheng"}};
    std::vector<PracticeUnit> units;
    while (units.size() < 400) {
        for (const auto& [c, py] : chars)
            units.push_back(
                {QString::fromUtf8(c), QString::fromLatin1(py), QString::fromLatin1(py), false});
        units.push_back({QStringLiteral("。"), std::nullopt, std::nullopt, false});
        units.push_back({QStringLiteral("\n"), std::nullopt, std::nullopt, true});
    }
    // A round adds 14 characters, a full stop and a newline, 16 units, so 25 rounds give exactly
    // 400; the cut matters once the table changes length.
    units.resize(400);
    return LessonData("bench-zh", PracticeMode::chinese, "春晓", "", 1, "", std::move(units));
}

// About 2,000 characters of prose in lines of at most 72.
inline LessonData englishArticle2000() {
    const QString prose = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while the patient teacher counts every key. "
        "Learning to type well takes steady practice, calm hands and eyes that stay on the text. ");
    std::vector<PracticeUnit> units;
    int column = 0;
    for (int i = 0; units.size() < 2000; ++i) {
        const QString c = prose.mid(i % prose.size(), 1);
        // The first space past column 64 becomes the line break, so no word is split.
        if (c == QLatin1String(" ") && column > 64) {
            units.push_back({QStringLiteral("\n"), std::nullopt, std::nullopt, true});
            column = 0;
            continue;
        }
        units.push_back({c, c, std::nullopt, false});
        ++column;
    }
    return LessonData("bench-en", PracticeMode::articles, "Article", "", 1, "", std::move(units));
}

// The p-quantile (0..1) of the samples, nearest rank.
inline double percentile(std::vector<double> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // For 400 samples and p = 0.99, 0.99 × 399 + 0.5 = 395.51 gives index 395. With an even count,
    // p = 0.5 takes the upper middle sample, not a mean.
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size() - 1) + 0.5))];
}

} // namespace keyquill::bench
