/*
 * Finds the application's window through Qt, takes its system frame away and passes the title
 * bar's move, maximise, minimise and close requests on to it. initialize has to succeed first:
 * until it sets bound_, findWindow answers null and each request ends without effect.
 * Configuration may run before a window exists, so it retries on a timer and sets configured_ once
 * the frame is gone and a resizer is attached.
 */
#include "services/window_controls.h"

#include "services/window_resizer.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace keyquill {

WindowControls::WindowControls(Options options)
    : options_(std::move(options)) {}

void WindowControls::line(const QString& text) const {
    const QString full = QStringLiteral("[titlebar] ") + text;
    if (options_.errorLine) {
        options_.errorLine(full);
        return;
    }
    std::fprintf(stderr, "%s\n", full.toUtf8().constData());
}

void WindowControls::initialize() {
    // Both states are final, so a failed binding is not tried again and its message appears once.
    if (bound_ || disabled_)
        return;
    if (qgetenv(testHarnessVariable) == "true") {
        disabled_ = true;
        return;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        disabled_ = true;
        line(QStringLiteral("binding failed: no GUI application is running"));
        return;
    }
    bound_ = true;
    line(QStringLiteral("window controls bound"));
    configureTitleBar();
}

// The focused window, else the first ordinary top-level window (menus and tool tips are top
// levels too, but never the main window).
QWindow* WindowControls::findWindow() const {
    if (!bound_)
        return nullptr;
    if (QWindow* focused = QGuiApplication::focusWindow())
        return focused;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* w : windows)
        if (w->type() == Qt::Window)
            return w;
    return nullptr;
}

void WindowControls::configureTitleBar() {
    // retryPending_ keeps repeated title bar builds from starting parallel timer chains.
    if (!bound_ || configured_ || retryPending_)
        return;
    QWindow* window = findWindow();
    if (!window) {
        ++configureAttempts_;
        // Attempts 1 to 20 each schedule another and the 21st does not: at 250 ms that is about 5
        // s of waiting. A later outside call still makes one more attempt.
        if (configureAttempts_ < maxWindowlessAttempts) {
            retryPending_ = true;
            QTimer::singleShot(options_.retryInterval, this, [this] {
                retryPending_ = false;
                configureTitleBar();
            });
        }
        return;
    }
    window->setFlag(Qt::FramelessWindowHint, true);
    // configured_ stays false on this path, so a later call tries again.
    if (!window->flags().testFlag(Qt::FramelessWindowHint)) {
        line(QStringLiteral("configuration failed: the window kept its frame"));
        return;
    }
    // Without the system frame the border resizes through the window's own margins.
    if (!window->findChild<WindowResizer*>(QString(), Qt::FindDirectChildrenOnly)) {
        WindowResizer::ContentKeeps keeps;
        // The callback is copied with the window bound in, so a setContentKeeps after this point
        // does not reach the resizer.
        if (contentKeeps_)
            keeps = [keeps = contentKeeps_, window](QPointF at) { return keeps(window, at); };
        new WindowResizer(window, {}, std::move(keeps));
    }
    configured_ = true;
    line(QStringLiteral("native chrome hidden"));
}

void WindowControls::startDrag() {
    if (QWindow* window = findWindow())
        window->startSystemMove(); // false when the window system cannot; nothing to do then
}

void WindowControls::toggleMaximize() {
    QWindow* window = findWindow();
    if (!window)
        return;
    if (window->windowStates().testFlag(Qt::WindowMaximized))
        window->showNormal();
    else
        window->showMaximized();
}

void WindowControls::minimize() {
    if (QWindow* window = findWindow())
        window->showMinimized();
}

void WindowControls::close() {
    if (QWindow* window = findWindow())
        window->close();
}

} // namespace keyquill
