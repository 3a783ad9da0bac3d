// What the content keeps in the window's resize margins: the handle of the app's scroll bar
// along the window's right side, wherever it has scrolled to, and nothing else.
#include "shell/margin_content.h"
#include "ui/components.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

using namespace keyquill;

class TestMarginContent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsTheScrollHandleOnly();
};

void TestMarginContent::keepsTheScrollHandleOnly() {
    QWidget window;
    window.resize(400, 300);
    auto* area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    auto* page = new QWidget;
    page->resize(380, 3000);
    area->setWidget(page);
    styleScrollArea(area);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* handle = window.windowHandle();
    const int side = window.width() - 3; // in the right margin, on the bar

    QVERIFY(contentKeepsPointer(handle, QPointF(side, 10)));   // the handle, at the top
    QVERIFY(!contentKeepsPointer(handle, QPointF(side, 280))); // the track below it
    QVERIFY(!contentKeepsPointer(handle, QPointF(100, 100)));  // the page
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY(contentKeepsPointer(handle, QPointF(side, 280)));
    QVERIFY(!contentKeepsPointer(handle, QPointF(side, 10)));

    QWindow bare; // not a widget's window
    bare.resize(400, 300);
    QVERIFY(!contentKeepsPointer(&bare, QPointF(side, 10)));
}

QTEST_MAIN(TestMarginContent)
#include "tst_margin_content.moc"
