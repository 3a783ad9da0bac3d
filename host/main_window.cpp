#include "main_window.h"

#include "main.h"

namespace keyquill {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("KeyQuill"));
    setMinimumSize(960, 640);
    resize(1180, 780);
    setCentralWidget(createRootView(this));
}

} // namespace keyquill
