#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include <chrono>
#include <functional>

class QWindow;

namespace keyquill {

struct WindowControlsOptions {
    // Time between attempts to find a window that does not exist yet.
    std::chrono::milliseconds retryInterval{250};
    // Where the "[titlebar] " lines go; empty writes them to stderr.
    std::function<void(const QString&)> errorLine;
};

// The window chrome of the main window, driven by the library: it hides the system's title
// bar and buttons (the window becomes frameless, and a `WindowResizer` makes its border
// resize it) and moves, maximises, minimises and closes the window when the custom title bar
// asks. When it cannot bind, the window keeps its system chrome and the custom buttons do
// nothing.
//
// Automated test runs set KEYQUILL_TEST_HARNESS=true, which turns all of it off.
class WindowControls final : public QObject {
    Q_OBJECT
public:
    using Options = WindowControlsOptions;

    explicit WindowControls(Options options);
    WindowControls()
        : WindowControls(Options{}) {}

    // Binds once to the running GUI application, then hides the system chrome. Called after
    // the first frame has been drawn.
    void initialize();
    // Hides the system chrome once a window exists; cheap once done. Every title bar build
    // calls it.
    void configureTitleBar();

    // Begin moving the window with the mouse button that is down.
    void startDrag();
    // Maximise, or restore a maximised window.
    void toggleMaximize();
    void minimize();
    void close();

    // Whether the content keeps the pointer at a point of the window's resize margins (see
    // WindowResizer); none without it. Set it before the window is configured.
    using ContentKeeps = std::function<bool(QWindow* window, QPointF position)>;
    void setContentKeeps(ContentKeeps keeps) { contentKeeps_ = std::move(keeps); }

    bool isBound() const { return bound_; }
    bool isDisabled() const { return disabled_; }
    bool isConfigured() const { return configured_; }
    int configureAttempts() const { return configureAttempts_; }

    static constexpr const char* testHarnessVariable = "KEYQUILL_TEST_HARNESS";
    static constexpr int maxWindowlessAttempts = 21;

private:
    QWindow* findWindow() const;
    void line(const QString& text) const;

    Options options_;
    ContentKeeps contentKeeps_;
    bool bound_ = false;
    bool disabled_ = false;
    bool configured_ = false;
    bool retryPending_ = false;
    int configureAttempts_ = 0;
};

} // namespace keyquill
