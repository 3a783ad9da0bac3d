#pragma once

#include <QRectF>

class QWidget;

namespace keyquill {

// Whether the desktop composites windows, so that a window's clear pixels show what lies
// under it. On X11 that is a compositing manager owning the _NET_WM_CM_S0 selection (openbox
// alone has none); Wayland always composites.
bool desktopComposites();

// A popup with rounded corners and a soft shadow is a translucent window; without a compositor
// its clear pixels show black. There it is cut to its rounded `body` by a window mask instead
// (the shadow goes, the corners stay round); with one, nothing changes.
void maskUnlessComposited(QWidget* popup, const QRectF& body, double radius);

} // namespace keyquill
