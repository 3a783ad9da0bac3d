#pragma once

#include <QString>

namespace keyquill {

// The version the program shows and reports to the update server.
inline QString appVersion() {
    return QStringLiteral("1.1.9");
}

} // namespace keyquill
