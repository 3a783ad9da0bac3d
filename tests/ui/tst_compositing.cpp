// Popups without a compositor: a real X server (Xvfb, which composites nothing) is asked
// whether the desktop composites, before and after a stand-in compositor claims the
// _NET_WM_CM_S0 selection; a popup is cut to its rounded body only while none does.
#include "support/xvfb_first.h"
#include "ui/compositing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace keyquill;

namespace {

// Claims the compositor selection the way a compositing manager does.
void claimCompositorSelection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t window = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    static constexpr char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    xcb_flush(c);
}

} // namespace

class TestCompositing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void popupsAreMaskedOnlyWithoutACompositor() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        popup.resize(200, 120);
        const QRectF body(10, 8, 180, 100);

        QVERIFY(!desktopComposites());
        maskUnlessComposited(&popup, body, 12);
        QVERIFY(!popup.mask().isEmpty());
        QVERIFY(popup.mask().contains(body.center().toPoint()));
        QVERIFY(!popup.mask().contains(QPoint(2, 2)));  // the shadow
        QVERIFY(!popup.mask().contains(QPoint(11, 9))); // a round corner
        QVERIFY(popup.mask().contains(QPoint(100, 9))); // the top edge

        claimCompositorSelection();
        QVERIFY(desktopComposites());
        maskUnlessComposited(&popup, body, 12);
        QVERIFY(popup.mask().isEmpty());
    }
};

int main(int argc, char** argv) {
    return keyquill::test::runOnOwnXvfb(argc, argv, "800x600x24", [](int argc, char** argv) {
        TestCompositing test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_compositing.moc"
