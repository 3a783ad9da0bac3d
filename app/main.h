#pragma once

class QWidget;

namespace keyquill {

// The library's entry point: the root view the host installs in its main window. It runs the
// start-up sequence (loading the built-in content first) and shows the application.
QWidget* createRootView(QWidget* parent = nullptr);

} // namespace keyquill
