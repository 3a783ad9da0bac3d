/*
 * Decides whether a window's clear pixels will show what lies behind it and, where they won't,
 * cuts a popup to its rounded body. maskUnlessComposited asks desktopComposites on each call and
 * nothing is cached, so the answer follows a compositor that starts or stops between two calls. On
 * X11 the answer costs a wait for the server's replies.
 */
#include "ui/compositing.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace keyquill {

namespace {
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;
} // namespace

bool desktopComposites() {
    // Wayland composites; the offscreen and other platforms draw into images.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    static constexpr char name[] = "_NET_WM_CM_S0";
    // The 1 asks for the atom only if it exists, so the query doesn't create it; `sizeof name - 1`
    // leaves out the closing zero byte.
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false; // no compositor ever claimed it
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

void maskUnlessComposited(QWidget* popup, const QRectF& body, double radius) {
    if (desktopComposites()) {
        // Removes the mask an earlier call may have set while no compositor ran.
        popup->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    popup->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace keyquill
