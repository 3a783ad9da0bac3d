#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KeyQuill"));
    keyquill::MainWindow window;
    window.show();
    return QApplication::exec();
}
