#pragma once

#include <QString>
#include <Qt>

#include <optional>

class QKeyEvent;

namespace keyquill {

// The key-event rules shared by the typing screens.
namespace TypingKeys {

// Command (Meta) or Control held. On macOS Qt reports Command as Control and Control as
// Meta; on other systems the reverse. Either way both qualify.
bool metaPressed(Qt::KeyboardModifiers modifiers);

// Command+R or Control+R without Shift.
bool isRestart(int key, Qt::KeyboardModifiers modifiers);
bool isRestart(const QKeyEvent& event);

// The character a key press types: the event's text when it is not empty and its first code
// unit is neither a control character (below 32) nor DEL. Repeats of a held key type nothing.
std::optional<QString> printableCharacter(const QString& text, bool autoRepeat);
std::optional<QString> printableCharacter(const QKeyEvent& event);

} // namespace TypingKeys

} // namespace keyquill
