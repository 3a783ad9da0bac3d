// The reference for the start-up benchmark: the least a Qt Widgets program does before its
// first frame here (application object, a window of KeyQuill's size, one painted line of Latin
// and Chinese text). It reports its first frame the way KeyQuill does.
#include "base/startup_trace.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>

namespace {

class Page final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf6, 0xf4, 0xef));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("KeyQuill 键位练习"));
        if (!painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [] {
                std::fprintf(stderr, "startup first-frame %.1f cpu %.1f\n",
                             keyquill::msSinceProcessStart(), keyquill::processCpuMs());
            });
        }
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    // The same first step KeyQuill reports: what loading the program and its libraries took.
    std::fprintf(stderr, "startup main %.1f cpu %.1f\n", keyquill::msSinceProcessStart(),
                 keyquill::processCpuMs());
    QApplication app(argc, argv);
    std::fprintf(stderr, "startup application %.1f cpu %.1f\n", keyquill::msSinceProcessStart(),
                 keyquill::processCpuMs());
    QMainWindow window;
    window.resize(1180, 780);
    window.setCentralWidget(new Page);
    window.show();
    return QApplication::exec();
}
