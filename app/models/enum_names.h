#pragma once

#include <QStringView>

#include <array>
#include <cstddef>

namespace keyquill {

// Enumerations stored by value name. `names` lists the names in enumeration order; a stored
// name reads back as the first value of that name, or as `fallback` for any other name.
template <class E, std::size_t N>
E enumFromName(const std::array<const char16_t*, N>& names, QStringView name, E fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == QStringView(names[i]))
            return static_cast<E>(i);
    return fallback;
}

template <class E, std::size_t N>
QStringView enumName(const std::array<const char16_t*, N>& names, E value) {
    return QStringView(names[static_cast<std::size_t>(value)]);
}

} // namespace keyquill
