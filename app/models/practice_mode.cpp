/*
 * Ties each practice mode to its stored name and its interface title through one table, and turns
 * a name back into a mode by scanning that table.
 */
#include "models/practice_mode.h"

namespace keyquill {

namespace {
struct ModeInfo {
    const char16_t* name;
    const char16_t* title;
};
// Indexed by the enum's integer value without a bounds check, so the rows must keep the order of
// PracticeMode.
constexpr ModeInfo modeInfo[] = {
    {u"keyboard", u"键位练习"}, {u"words", u"英文单词"}, {u"articles", u"英文文章"},
    {u"chinese", u"中文拼音"},  {u"free", u"自由打字"},  {u"game", u"打字游戏"},
};
} // namespace

QString practiceModeName(PracticeMode mode) {
    return QString::fromUtf16(modeInfo[static_cast<int>(mode)].name);
}

QString practiceModeTitle(PracticeMode mode) {
    return QString::fromUtf16(modeInfo[static_cast<int>(mode)].title);
}

std::optional<PracticeMode> practiceModeFromName(QStringView name) {
    for (PracticeMode mode : allPracticeModes) {
        if (name == QStringView(modeInfo[static_cast<int>(mode)].name))
            return mode;
    }
    return std::nullopt;
}

} // namespace keyquill
