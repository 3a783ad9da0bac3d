#pragma once

class QWidget;

namespace keyquill {

// The library's entry point: the root view the host installs in its main window. It runs the
// start-up sequence in order — the built-in content, the user's store, the sounds, then the
// application shell — and binds the window controls after the first frame.
QWidget* createRootView(QWidget* parent = nullptr);

} // namespace keyquill
