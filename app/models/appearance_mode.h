/*
 * Converts the appearance setting to and from its stored name.
 */
#pragma once

#include "models/enum_names.h"

#include <QString>

namespace keyquill {

enum class AppearanceMode { system, light, dark };

// Indexed by enumerator value, so the order must match AppearanceMode; swapping two entries would
// silently change what stored settings mean.
inline constexpr std::array<const char16_t*, 3> appearanceModeNames = {u"system", u"light",
                                                                       u"dark"};

inline QString appearanceModeName(AppearanceMode m) {
    return enumName(appearanceModeNames, m).toString();
}
// None or an unknown name reads as system.
inline AppearanceMode appearanceModeFromID(QStringView name) {
    return enumFromName(appearanceModeNames, name, AppearanceMode::system);
}

} // namespace keyquill
