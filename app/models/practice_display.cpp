/*
 * Gives each practice font its Chinese label; the labels follow PracticeFont's enumerator order.
 */
#include "models/practice_display.h"

namespace keyquill {

QString practiceFontLabel(PracticeFont font) {
    static constexpr const char16_t* labels[] = {u"楷体", u"宋体", u"黑体", u"圆体"};
    return QString::fromUtf16(labels[static_cast<int>(font)]);
}

} // namespace keyquill
