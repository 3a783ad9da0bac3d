#pragma once

#include "models/enum_names.h"

#include <QString>

namespace keyquill {

enum class WritingPaper { tianzige, mizige, composition, letter, blank };

inline constexpr std::array<const char16_t*, 5> writingPaperNames = {
    u"tianzige", u"mizige", u"composition", u"letter", u"blank"};

inline QString writingPaperName(WritingPaper p) {
    return enumName(writingPaperNames, p).toString();
}
// Unknown names read as tianzige.
inline WritingPaper writingPaperFromName(QStringView name) {
    return enumFromName(writingPaperNames, name, WritingPaper::tianzige);
}

inline constexpr std::array<WritingPaper, 5> allWritingPapers = {
    WritingPaper::tianzige, WritingPaper::mizige, WritingPaper::composition, WritingPaper::letter,
    WritingPaper::blank};

// The label of the paper's chip: "田字格", "米字格", "作文本", "信纸", "空白纸".
inline QString writingPaperLabel(WritingPaper p) {
    static constexpr std::array<const char16_t*, 5> labels = {u"田字格", u"米字格", u"作文本",
                                                              u"信纸", u"空白纸"};
    return QString::fromUtf16(labels[static_cast<std::size_t>(p)]);
}

// Papers of square cells, on which text is set by cell occupancy (grid_typography.h).
inline bool isGridPaper(WritingPaper p) {
    return p == WritingPaper::tianzige || p == WritingPaper::mizige ||
           p == WritingPaper::composition;
}

} // namespace keyquill
