#pragma once

#include <QString>

namespace keyquill {

// How a shortcut is written for the keyboard in front of the learner: the command key's "⌘R"
// on macOS, "Ctrl+R" on Linux and Windows, where the shortcut is Ctrl and the key has no ⌘.
inline QString commandModifierName() {
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘");
#else
    return QStringLiteral("Ctrl");
#endif
}

inline QString commandShortcut(QChar key) {
#ifdef Q_OS_MACOS
    return commandModifierName() + key;
#else
    return commandModifierName() + u'+' + key;
#endif
}

} // namespace keyquill
