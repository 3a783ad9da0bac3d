// The resizer on a real (offscreen) window: which events reach the content and which cursor
// shows. The offscreen platform cannot resize a window, so a press in a margin shows the
// fallback; the hand-over to a real window manager is covered end to end.
#include "services/window_resizer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

using namespace keyquill;

namespace {

// A window whose content records the mouse events it is given and, as widgets do, sets the
// cursor when the pointer passes from one part to another: the I-beam left of x = 900, the
// pointing hand right of it.
class ContentWindow final : public QWindow {
public:
    ContentWindow() {
        resize(1000, 700);
        setCursor(Qt::IBeamCursor);
    }
    QList<QPoint> moves, presses;

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        moves << e->position().toPoint();
        const bool right = e->position().x() > 900;
        if (right != right_)
            setCursor(right ? Qt::PointingHandCursor : Qt::IBeamCursor);
        right_ = right;
    }
    void mousePressEvent(QMouseEvent* e) override { presses << e->position().toPoint(); }

private:
    bool right_ = false;
};

} // namespace

class TestWindowResizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hoverShowsTheResizeCursorOverTheMarginsOnly();
    void dragsAndPressesReachTheContent();
    void aMaximisedWindowHasNoMargins();
    void aPointTheContentKeepsIsNoMargin();
};

void TestWindowResizer::hoverShowsTheResizeCursorOverTheMarginsOnly() {
    ContentWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowResizer resizer(&window);

    QTest::mouseMove(&window, QPoint(500, 350));
    QCOMPARE(window.cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(&window, QPoint(500, 2));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges(Qt::TopEdge));
    QCOMPARE(window.cursor().shape(), Qt::SizeVerCursor);
    QTest::mouseMove(&window, QPoint(3, 10));
    QCOMPARE(window.cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(&window, QPoint(300, 350));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges());
    QCOMPARE(window.cursor().shape(), Qt::IBeamCursor);
    // The content still sees every move, so its own hover ends as usual.
    QCOMPARE(window.moves, (QList<QPoint>{{500, 350}, {500, 2}, {3, 10}, {300, 350}}));

    // Into the margin over another part of the content, which sets its cursor after the
    // resizer: the margin's cursor comes back, and leaving the margin shows the new part's.
    QTest::mouseMove(&window, QPoint(998, 350));
    QTRY_COMPARE(window.cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(&window, QPoint(998, 695));
    QTRY_COMPARE(window.cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(&window, QPoint(950, 350));
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);

    // Leaving the window from a margin puts the content's cursor back.
    QTest::mouseMove(&window, QPoint(999, 350));
    QTRY_COMPARE(window.cursor().shape(), Qt::SizeHorCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges());
}

void TestWindowResizer::dragsAndPressesReachTheContent() {
    ContentWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowResizer resizer(&window);

    // A drag begun in the content stays the content's across a margin.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(500, 350));
    QTest::mouseMove(&window, QPoint(999, 350));
    QCOMPARE(window.moves.last(), QPoint(999, 350));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges());
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(999, 350));

    // Other buttons in a margin, and a left press the window system cannot turn into a
    // resize (as offscreen), go on to the content.
    QTest::mousePress(&window, Qt::RightButton, {}, QPoint(999, 350));
    QTest::mouseRelease(&window, Qt::RightButton, {}, QPoint(999, 350));
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(window.presses, (QList<QPoint>{QPoint(500, 350), QPoint(999, 350), QPoint(1, 1)}));
}

void TestWindowResizer::aMaximisedWindowHasNoMargins() {
    ContentWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowResizer resizer(&window);

    QTest::mouseMove(&window, QPoint(2, 350));
    QCOMPARE(window.cursor().shape(), Qt::SizeHorCursor);
    window.showMaximized(); // while the pointer is on a margin
    QVERIFY(window.windowStates().testFlag(Qt::WindowMaximized));
    QCOMPARE(window.cursor().shape(), Qt::IBeamCursor);

    QTest::mouseMove(&window, QPoint(500, window.height() - 1));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges());
    QCOMPARE(window.cursor().shape(), Qt::IBeamCursor);
}

void TestWindowResizer::aPointTheContentKeepsIsNoMargin() {
    ContentWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Say, a scroll bar's handle along the right side.
    const QRect kept(990, 100, 10, 100);
    WindowResizer resizer(&window, {}, [&](QPointF at) { return kept.contains(at.toPoint()); });

    QTest::mouseMove(&window, QPoint(998, 150));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges());
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&window, QPoint(998, 400));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges(Qt::RightEdge));
    QTest::mouseMove(&window, QPoint(998, 150));
    QCOMPARE(resizer.hoveredEdges(), Qt::Edges());
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
}

QTEST_MAIN(TestWindowResizer)
#include "tst_window_resizer.moc"
