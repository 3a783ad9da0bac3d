#pragma once

#include <QString>

#include <array>
#include <optional>

namespace keyquill {

enum class PracticeMode { keyboard, words, articles, chinese, free, game };

inline constexpr std::array<PracticeMode, 6> allPracticeModes = {
    PracticeMode::keyboard, PracticeMode::words, PracticeMode::articles,
    PracticeMode::chinese,  PracticeMode::free,  PracticeMode::game};

// The value name stored in records and routes ("keyboard", ...).
QString practiceModeName(PracticeMode mode);
// The mode with that exact name, or none.
std::optional<PracticeMode> practiceModeFromName(QStringView name);
// The interface title ("键位练习", ...).
QString practiceModeTitle(PracticeMode mode);

} // namespace keyquill
