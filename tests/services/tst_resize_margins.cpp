/*
 * Checks which window edges a pointer position selects for resizing, and which cursor shape goes
 * with those edges. Both tests are table-driven: a _data function fills the rows, and Qt Test runs
 * the function of the same name once for each row. The position rows probe both sides of the
 * limits, so a change to a band's width or a comparison shows up as a failing row.
 */
#include "services/resize_margins.h"

#include <QTest>

using namespace keyquill;

// Qt Test stores column values through the meta-type system, so the flag types used as columns are
// declared to it.
Q_DECLARE_METATYPE(Qt::Edges)
Q_DECLARE_METATYPE(Qt::WindowStates)

class TestResizeMargins : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edgesAtAPoint_data();
    void edgesAtAPoint();
    void cursorForEdges_data();
    void cursorForEdges();
};

void TestResizeMargins::edgesAtAPoint_data() {
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::addColumn<Qt::Edges>("edges");
    // A 1000 × 700 window with 6 px bands and corners 14 px along each side.
    const Qt::WindowStates normal = Qt::WindowNoState;
    const Qt::Edges none;
    // Typed as Qt::Edges, not Qt::Edge, because a row value must have exactly the type of its
    // column.
    const Qt::Edges left = Qt::LeftEdge, right = Qt::RightEdge, top = Qt::TopEdge,
                    bottom = Qt::BottomEdge;

    QTest::newRow("inside") << QPointF(500, 350) << normal << none;
    // The band is half-open: x = 5.5 still belongs to it, x = 6 does not.
    QTest::newRow("just inside the left band") << QPointF(6, 350) << normal << none;
    QTest::newRow("left side") << QPointF(0, 350) << normal << left;
    QTest::newRow("left band's inner pixel") << QPointF(5.5, 350) << normal << left;
    QTest::newRow("right side") << QPointF(999, 350) << normal << right;
    // The right band starts at 1000 - 6 = 994, so 994 is in and 993.5 is out.
    QTest::newRow("right band's inner pixel") << QPointF(994, 350) << normal << right;
    QTest::newRow("just inside the right band") << QPointF(993.5, 350) << normal << none;
    QTest::newRow("top side") << QPointF(500, 0) << normal << top;
    QTest::newRow("bottom side") << QPointF(500, 699) << normal << bottom;
    // The bottom band starts at 700 - 6 = 694, one pixel below this point.
    QTest::newRow("just inside the bottom band") << QPointF(500, 693) << normal << none;

    QTest::newRow("top-left corner") << QPointF(0, 0) << normal << (top | left);
    // A corner needs the point in one band and less than 14 px along it: x = 3 is in the left band
    // and y = 13 is near enough to the top. At y = 14 only the left edge remains.
    QTest::newRow("left band near the top") << QPointF(3, 13) << normal << (top | left);
    QTest::newRow("top band near the left") << QPointF(13, 3) << normal << (top | left);
    QTest::newRow("left band past the corner") << QPointF(3, 14) << normal << left;
    QTest::newRow("top band past the corner") << QPointF(14, 3) << normal << top;
    // Within 14 px of both sides but in neither 6 px band, so the corner is an L shape and not a
    // filled square.
    QTest::newRow("inside the corner square") << QPointF(10, 10) << normal << none;
    QTest::newRow("top-right corner") << QPointF(999, 0) << normal << (top | right);
    // The corner stretch at the right starts at 1000 - 14 = 986; 985 gives the top edge alone.
    QTest::newRow("top band near the right") << QPointF(986, 2) << normal << (top | right);
    QTest::newRow("top band before the right corner") << QPointF(985, 2) << normal << top;
    QTest::newRow("bottom-right corner") << QPointF(999, 699) << normal << (bottom | right);
    QTest::newRow("right band near the bottom") << QPointF(996, 686) << normal << (bottom | right);
    QTest::newRow("bottom band near the right") << QPointF(987, 697) << normal << (bottom | right);
    // y = 690 is above the bottom band (694) but past 700 - 14 = 686, so the left band alone leads
    // to the corner.
    QTest::newRow("bottom-left corner") << QPointF(2, 690) << normal << (bottom | left);

    QTest::newRow("outside on the left") << QPointF(-1, 350) << normal << none;
    // Valid positions end before the window's size: 999 is the last whole pixel and 1000 is
    // already outside.
    QTest::newRow("outside on the right") << QPointF(1000, 350) << normal << none;
    QTest::newRow("outside below") << QPointF(500, 700) << normal << none;

    // The active flag alone must not turn resizing off, while maximised and full screen do, also
    // when combined with it.
    QTest::newRow("active window") << QPointF(0, 350) << Qt::WindowStates(Qt::WindowActive) << left;
    QTest::newRow("maximised, side")
        << QPointF(0, 350) << Qt::WindowStates(Qt::WindowMaximized) << none;
    QTest::newRow("maximised, corner")
        << QPointF(999, 699) << Qt::WindowStates(Qt::WindowMaximized | Qt::WindowActive) << none;
    QTest::newRow("full screen") << QPointF(500, 0) << Qt::WindowStates(Qt::WindowFullScreen)
                                 << none;
}

void TestResizeMargins::edgesAtAPoint() {
    QFETCH(QPointF, position);
    QFETCH(Qt::WindowStates, states);
    QFETCH(Qt::Edges, edges);
    // Uses the default margins, so the rows hold only while the defaults are 6 and 14 px.
    QCOMPARE(ResizeMargins{}.edgesAt(position, QSize(1000, 700), states), edges);
}

void TestResizeMargins::cursorForEdges_data() {
    QTest::addColumn<Qt::Edges>("edges");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::newRow("none") << Qt::Edges() << Qt::ArrowCursor;
    QTest::newRow("left") << Qt::Edges(Qt::LeftEdge) << Qt::SizeHorCursor;
    QTest::newRow("right") << Qt::Edges(Qt::RightEdge) << Qt::SizeHorCursor;
    QTest::newRow("top") << Qt::Edges(Qt::TopEdge) << Qt::SizeVerCursor;
    QTest::newRow("bottom") << Qt::Edges(Qt::BottomEdge) << Qt::SizeVerCursor;
    // Opposite corners share a diagonal: top-left and bottom-right take the "\" cursor, the other
    // two the "/" one.
    QTest::newRow("top-left") << (Qt::TopEdge | Qt::LeftEdge) << Qt::SizeFDiagCursor;
    QTest::newRow("bottom-right") << (Qt::BottomEdge | Qt::RightEdge) << Qt::SizeFDiagCursor;
    QTest::newRow("top-right") << (Qt::TopEdge | Qt::RightEdge) << Qt::SizeBDiagCursor;
    QTest::newRow("bottom-left") << (Qt::BottomEdge | Qt::LeftEdge) << Qt::SizeBDiagCursor;
}

void TestResizeMargins::cursorForEdges() {
    QFETCH(Qt::Edges, edges);
    QFETCH(Qt::CursorShape, shape);
    QCOMPARE(resizeCursorFor(edges), shape);
}

QTEST_APPLESS_MAIN(TestResizeMargins)
#include "tst_resize_margins.moc"
