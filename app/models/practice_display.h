#pragma once

#include "models/enum_names.h"
#include "models/practice_mode.h"

#include <QString>

namespace keyquill {

enum class PracticeFont { kaiti, songti, heiti, yuanti };

inline constexpr std::array<const char16_t*, 4> practiceFontNames = {u"kaiti", u"songti", u"heiti",
                                                                     u"yuanti"};

inline QString practiceFontName(PracticeFont f) {
    return enumName(practiceFontNames, f).toString();
}
// Unknown names read as kaiti.
inline PracticeFont practiceFontFromName(QStringView name) {
    return enumFromName(practiceFontNames, name, PracticeFont::kaiti);
}

inline constexpr std::array<PracticeFont, 4> allPracticeFonts = {
    PracticeFont::kaiti, PracticeFont::songti, PracticeFont::heiti, PracticeFont::yuanti};

// The label of the font's chip: "楷体", "宋体", "黑体", "圆体".
QString practiceFontLabel(PracticeFont font);

} // namespace keyquill
