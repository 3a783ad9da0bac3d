#pragma once

#include "models/enum_names.h"

#include <QString>

namespace keyquill {

enum class WritingPaper { tianzige, mizige, composition, letter, blank };

inline constexpr std::array<const char16_t*, 5> writingPaperNames = {
    u"tianzige", u"mizige", u"composition", u"letter", u"blank"};

inline QString writingPaperName(WritingPaper p) { return enumName(writingPaperNames, p).toString(); }
// Unknown names read as tianzige.
inline WritingPaper writingPaperFromName(QStringView name) {
    return enumFromName(writingPaperNames, name, WritingPaper::tianzige);
}

} // namespace keyquill
