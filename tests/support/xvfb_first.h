#pragma once
// A test that needs a real X server runs in an Xvfb of its own, started before the application
// object exists (the application connects to it at once): `runOnOwnXvfb` starts the server,
// points DISPLAY at it, makes the application on the xcb platform, runs the tests and stops the
// server.
#include "support/virtual_display.h"

#include <QApplication>

#include <functional>

namespace keyquill::test {

// `runTests` makes and runs the test object once the application exists; `screen` as
// VirtualDisplay::start takes it ("800x600x24").
inline int runOnOwnXvfb(int argc, char** argv, const QString& screen,
                        const std::function<int(int, char**)>& runTests) {
    VirtualDisplay display;
    const QString name = display.start(screen);
    if (name.isEmpty()) {
        qWarning("Xvfb did not start");
        return 1;
    }
    qputenv("DISPLAY", name.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return runTests(argc, argv);
}

} // namespace keyquill::test
