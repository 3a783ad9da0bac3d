#include "main_window.h"

#include "audio_module.h"
#include "base/memory_hints.h"
#include "base/startup_trace.h"
#include "host_user_data.h"
#include "services/plugin_registry.h"
#include "shell/root_view.h"
#include "url_launcher_plugin.h"
#include "window_placement.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThreadPool>

#include <utility>

namespace keyquill {

MainWindow::MainWindow(std::shared_ptr<FilePanels> panels, QWidget* parent)
    : QMainWindow(parent) {
    resize(1180, 780); // the initial size; the content must not change it

    // The services the library gets from the host, ready before the root view that uses them.
    services_.registerAudioPlayer(audioModulePlayers());
    registerUrlLauncherPlugin(services_);
    if (!panels)
        panels = std::make_shared<DialogFilePanels>();
    services_.registerUserDataHost(std::make_shared<HostUserData>(this, std::move(panels)));
    startupMark("host-services");

    QWidget* root = createRootView(services_, this);
    const QSize size = this->size();
    setCentralWidget(root);
    resize(size);

    setWindowTitle(QStringLiteral("KeyQuill"));
    setMinimumSize(minimumContentSize);

    if (const auto placement = WindowPlacement::read(WindowPlacement::defaultFile())) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        if (placement->reachableOn(screens)) {
            // A saved size below the minimum grows per dimension: 800 × 700 becomes 960 × 700,
            // with the top-left corner kept.
            setGeometry(QRect(placement->geometry.topLeft(),
                              placement->geometry.size().expandedTo(minimumContentSize)));
            // Set after the geometry, so that un-maximising has the saved rectangle to return to.
            if (placement->maximized)
                setWindowState(windowState() | Qt::WindowMaximized);
        }
    }
}

void MainWindow::bringToFront() {
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::rememberPlacement() const {
    WindowPlacement placement;
    placement.maximized = isMaximized();
    // While maximised, geometry() is the maximised rectangle; normalGeometry() keeps the size to
    // restore later.
    placement.geometry = placement.maximized ? normalGeometry() : geometry();
    // An invalid (empty) rectangle is not written, which leaves the previously stored placement in
    // place.
    if (placement.geometry.isValid())
        placement.write(WindowPlacement::defaultFile());
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (std::exchange(shownOnce_, true))
        return;
    // The window's pixels live in memory shared with the display server, made for the first
    // frame: made now at the window's size instead, its pages are mapped on a worker while the
    // content is built, and the first paint writes to them at once. Contents are not touched.
    QBackingStore* store = backingStore();
    if (!store)
        return;
    store->resize(size());
    const QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const uchar* pixels = image->constBits();
    const auto bytes = std::size_t(image->sizeInBytes());
    QThreadPool::globalInstance()->start([pixels, bytes] { populateForWriting(pixels, bytes); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    rememberPlacement();
    QMainWindow::closeEvent(event);
}

} // namespace keyquill
