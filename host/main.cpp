#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KeyQuill"));
    // Closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
    keyquill::MainWindow window;
    window.show();
    return QApplication::exec();
}
