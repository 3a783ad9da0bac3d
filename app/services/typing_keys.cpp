/*
 * Tells the restart shortcut from text to be typed; the QKeyEvent overloads let only key presses
 * through to the overloads taking plain values.
 */
#include "services/typing_keys.h"

#include <QKeyEvent>

namespace keyquill::TypingKeys {

bool metaPressed(Qt::KeyboardModifiers modifiers) {
    // Qt by default reports Command as Control on macOS and the Control key as Meta, so either one
    // counts.
    return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

bool isRestart(int key, Qt::KeyboardModifiers modifiers) {
    return metaPressed(modifiers) && key == Qt::Key_R && !(modifiers & Qt::ShiftModifier);
}

bool isRestart(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress && isRestart(event.key(), event.modifiers());
}

std::optional<QString> printableCharacter(const QString& text, bool autoRepeat) {
    if (autoRepeat || text.isEmpty())
        return std::nullopt;
    const char16_t first = text.front().unicode();
    // Drops control characters such as Backspace (8), Enter (13) and Delete (127), judging by the
    // first code unit alone.
    if (first < 32 || first == 127)
        return std::nullopt;
    return text;
}

std::optional<QString> printableCharacter(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    return printableCharacter(event.text(), event.isAutoRepeat());
}

} // namespace keyquill::TypingKeys
