// The reference for the per-key benchmark: the least a Qt Widgets program does for a key typed
// through the X server. A window of KeyQuill's size and title shows the last key typed in one
// box of a key cap's size, the same box repainted on every key press, and nothing else: a key's
// delivery, one frame of one small repaint and its flush.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>

namespace {

class Page final : public QWidget {
public:
    Page() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        last_ = event->text();
        update(box);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf6, 0xf4, 0xef));
        p.setPen(QColor(0x3b, 0x6e, 0xf0));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, last_);
    }

private:
    static constexpr QRect box{40, 40, 56, 56};
    QString last_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KeyQuill"));
    window.resize(1180, 780);
    auto* page = new Page;
    window.setCentralWidget(page);
    window.show();
    page->setFocus();
    return QApplication::exec();
}
