/*
 * Defines the keyboard variants and converts them to and from text names.
 */
#pragma once

#include "models/enum_names.h"

#include <QString>

namespace keyquill {

// The values index variantInfo in keyboard_layout.cpp, so a new enumerator needs a row there and a
// name below, in the same position.
enum class KeyboardVariant { full104, compact98, compact87, compact68 };

inline constexpr std::array<const char16_t*, 4> keyboardVariantNames = {u"full104", u"compact98",
                                                                        u"compact87", u"compact68"};

inline QString keyboardVariantName(KeyboardVariant v) {
    return enumName(keyboardVariantNames, v).toString();
}
// Unknown names read as full104.
inline KeyboardVariant keyboardVariantFromName(QStringView name) {
    return enumFromName(keyboardVariantNames, name, KeyboardVariant::full104);
}

} // namespace keyquill
