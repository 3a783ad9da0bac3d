// The real program under a real window manager (openbox in a virtual display): its frameless
// window is resized by dragging its right side and its bottom-right corner, and a drag that
// would make it smaller than its minimum stops at 960 × 640.
#include "support/program_window.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace keyquill;

namespace {

constexpr QSize minimumSize(960, 640); // the main window's

// openbox on a virtual display, until the test ends.
class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager() {
        if (openbox_.state() == QProcess::NotRunning)
            return;
        openbox_.terminate();
        if (!openbox_.waitForFinished(3000))
            openbox_.kill();
        openbox_.waitForFinished(3000);
    }

    // Starts it and waits until it manages the display (it names itself on the root window).
    bool start(const test::VirtualDisplay& xvfb, int timeoutMs) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xvfb.name());
        openbox_.setProcessEnvironment(env);
        openbox_.setStandardErrorFile(QProcess::nullDevice());
        openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!openbox_.waitForStarted())
            return false;
        return QTest::qWaitFor(
            [&] {
                return test::runTool(QStringLiteral("xprop"),
                                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")},
                                     env, 3000)
                           .contains(QStringLiteral("_NET_WM_MOVERESIZE")) &&
                       openbox_.state() == QProcess::Running;
            },
            timeoutMs);
    }

private:
    QProcess openbox_;
};

} // namespace

class TestE2EResize : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragsTheBorderToResize();
};

void TestE2EResize::dragsTheBorderToResize() {
    for (const char* tool : {"openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    for (const char* tool : {"Xvfb", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QTemporaryDir appData, runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    test::VirtualDisplay xvfb;
    QVERIFY2(!xvfb.start(QStringLiteral("1920x1200x24")).isEmpty(), "Xvfb does not start");
    WindowManager openbox;
    QVERIFY2(openbox.start(xvfb, 20000), "openbox does not start");
    test::ProgramWindow program;
    const QString error = program.start(xvfb, QStringLiteral(KEYQUILL_BINARY_DIR "/bin/KeyQuill"),
                                        appData.path(), runtime.path(), 20000);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString& window = program.window();
    // The title bar hides the system frame after the first frame; from then on the border is
    // the program's own, and the window manager draws nothing around it.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return test::runTool(QStringLiteral("xprop"),
                                          {QStringLiteral("-id"), window,
                                           QStringLiteral("_NET_FRAME_EXTENTS")},
                                          program.env(), 3000)
                         .endsWith(QStringLiteral("= 0, 0, 0, 0"));
                 },
                 20000),
             "the window keeps its system frame");
    QTest::qWait(500); // the frame's removal settles in the window manager

    // Presses at `from` on the screen, moves to `to` and lets go, with pauses for the program
    // to hand the press over and for the window manager to follow the pointer.
    const auto drag = [&](QPoint from, QPoint to) {
        const QPoint half = (from + to) / 2;
        program.xdotool(QStringLiteral("mousemove %1 %2 sleep 0.3 mousedown 1 sleep 0.5 "
                                       "mousemove %3 %4 sleep 0.3 mousemove %5 %6 sleep 0.5 "
                                       "mouseup 1")
                            .arg(from.x())
                            .arg(from.y())
                            .arg(half.x())
                            .arg(half.y())
                            .arg(to.x())
                            .arg(to.y())
                            .split(QLatin1Char(' ')));
    };
    const auto settlesAt = [&](QSize size) {
        return QTest::qWaitFor([&] { return program.geometry().size() == size; }, 10000);
    };

    const QRect start = program.geometry();
    QVERIFY2(
        start.width() >= minimumSize.width() && start.height() >= minimumSize.height(),
        qPrintable(QStringLiteral("window at %1 × %2").arg(start.width()).arg(start.height())));

    // The right side, 2 px inside the window, dragged 150 px out: only the width grows.
    const QPoint rightSide(start.right() - 1, start.center().y());
    drag(rightSide, rightSide + QPoint(150, 40));
    QVERIFY2(settlesAt(start.size() + QSize(150, 0)),
             qPrintable(QStringLiteral("right side dragged: %1 × %2")
                            .arg(program.geometry().width())
                            .arg(program.geometry().height())));

    // The bottom-right corner dragged out: both grow, the top left stays.
    const QRect wider = program.geometry();
    const QPoint corner = wider.bottomRight() - QPoint(2, 2);
    drag(corner, corner + QPoint(100, 80));
    QVERIFY2(settlesAt(wider.size() + QSize(100, 80)),
             qPrintable(QStringLiteral("corner dragged: %1 × %2")
                            .arg(program.geometry().width())
                            .arg(program.geometry().height())));
    QCOMPARE(program.geometry().topLeft(), wider.topLeft());

    // Dragged far in, it stops at its minimum.
    const QRect larger = program.geometry();
    const QPoint farCorner = larger.bottomRight() - QPoint(2, 2);
    drag(farCorner, larger.topLeft() + QPoint(200, 150));
    QVERIFY2(settlesAt(minimumSize), qPrintable(QStringLiteral("dragged below the minimum: %1 × %2")
                                                    .arg(program.geometry().width())
                                                    .arg(program.geometry().height())));

    // A press inside the content resizes nothing.
    const QRect least = program.geometry();
    const QPoint inside = least.center();
    drag(inside, inside + QPoint(120, 90));
    QTest::qWait(500);
    QCOMPARE(program.geometry().size(), least.size());
}

QTEST_GUILESS_MAIN(TestE2EResize)
#include "tst_e2e_resize.moc"
