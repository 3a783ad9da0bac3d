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

    const auto pointer = [&](const QString& action, QPoint at) {
        program.xdotool(action.arg(at.x()).arg(at.y()).split(QLatin1Char(' ')));
    };
    // Presses at `from` on the screen and moves the pointer to `to` until the window is
    // `expected` in size, then lets go; false when it does not get there. The program hands the
    // press to the window manager, which then follows the pointer: until it does (a while on a
    // busy machine) the pointer keeps moving, as motion is what it follows.
    const auto drag = [&](QPoint from, QPoint to, QSize expected) {
        pointer(QStringLiteral("mousemove %1 %2 mousedown 1"), from);
        const bool reached = QTest::qWaitFor(
            [&] {
                pointer(QStringLiteral("mousemove %1 %2"), to + QPoint(1, 1));
                pointer(QStringLiteral("mousemove %1 %2"), to);
                return program.geometry().size() == expected;
            },
            15000);
        program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        return reached;
    };
    const auto settlesAt = [&](QSize size) {
        return QTest::qWaitFor([&] { return program.geometry().size() == size; }, 10000);
    };

    const QRect start = program.geometry();
    QVERIFY2(
        start.width() >= minimumSize.width() && start.height() >= minimumSize.height(),
        qPrintable(QStringLiteral("window at %1 × %2").arg(start.width()).arg(start.height())));

    const auto size = [&] {
        const QSize now = program.geometry().size();
        return QStringLiteral("%1 × %2").arg(now.width()).arg(now.height());
    };

    // The right side, 2 px inside the window beside the title bar, dragged 150 px out: only the
    // width grows.
    const QPoint rightSide(start.right() - 1, start.top() + 30);
    const QSize wider = start.size() + QSize(150, 0);
    QVERIFY2(drag(rightSide, rightSide + QPoint(150, 40), wider), qPrintable(size()));
    QVERIFY2(settlesAt(wider), qPrintable(size()));
    QCOMPARE(program.geometry().topLeft(), start.topLeft());

    // The bottom-right corner dragged out: both grow, the top left stays.
    const QPoint corner = program.geometry().bottomRight() - QPoint(2, 2);
    const QSize larger = wider + QSize(100, 80);
    QVERIFY2(drag(corner, corner + QPoint(100, 80), larger), qPrintable(size()));
    QVERIFY2(settlesAt(larger), qPrintable(size()));
    QCOMPARE(program.geometry().topLeft(), start.topLeft());

    // Dragged far in, it stops at its minimum.
    const QPoint farCorner = program.geometry().bottomRight() - QPoint(2, 2);
    QVERIFY2(drag(farCorner, start.topLeft() + QPoint(200, 150), minimumSize), qPrintable(size()));
    QVERIFY2(settlesAt(minimumSize), qPrintable(size()));

    // The page's scroll bar runs along the right side, its handle at the top: dragging the handle
    // scrolls and resizes nothing.
    const QRect least = program.geometry();
    pointer(QStringLiteral("mousemove %1 %2 mousedown 1"),
            QPoint(least.right() - 1, least.top() + 66));
    pointer(QStringLiteral("mousemove %1 %2 mouseup 1"),
            QPoint(least.right() - 1, least.top() + 166));
    QTest::qWait(500);
    QCOMPARE(program.geometry().size(), minimumSize);

    // A drag begun inside the content resizes nothing.
    const QPoint inside = program.geometry().topLeft() + QPoint(700, 300);
    pointer(QStringLiteral("mousemove %1 %2 mousedown 1"), inside);
    pointer(QStringLiteral("mousemove %1 %2 mouseup 1"), inside + QPoint(120, 90));
    QTest::qWait(500);
    QCOMPARE(program.geometry().size(), minimumSize);
}

QTEST_GUILESS_MAIN(TestE2EResize)
#include "tst_e2e_resize.moc"
