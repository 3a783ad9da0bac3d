#pragma once

#include <QMainWindow>

namespace keyquill {

// The program's one window: it holds the library's root view.
class MainWindow final : public QMainWindow {
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace keyquill
