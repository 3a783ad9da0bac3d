#pragma once

#include <Qt>

namespace keyquill {

// Every dialog of the program has the same frame: the window manager's title bar with the
// dialog's title and a close button, and neither minimise nor maximise (a dialog is neither);
// inside, the program's own look.
inline constexpr Qt::WindowFlags dialogFrameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace keyquill
