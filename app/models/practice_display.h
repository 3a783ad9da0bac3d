#pragma once

#include "models/enum_names.h"

#include <QString>

namespace keyquill {

enum class PracticeFont { kaiti, songti, heiti, yuanti };

inline constexpr std::array<const char16_t*, 4> practiceFontNames = {u"kaiti", u"songti", u"heiti",
                                                                     u"yuanti"};

inline QString practiceFontName(PracticeFont f) { return enumName(practiceFontNames, f).toString(); }
// Unknown names read as kaiti.
inline PracticeFont practiceFontFromName(QStringView name) {
    return enumFromName(practiceFontNames, name, PracticeFont::kaiti);
}

} // namespace keyquill
