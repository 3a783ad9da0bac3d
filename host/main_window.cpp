#include "main_window.h"

#include "audio_module.h"
#include "host_user_data.h"
#include "services/plugin_registry.h"
#include "shell/root_view.h"
#include "url_launcher_plugin.h"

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

    QWidget* root = createRootView(services_, this);
    const QSize size = this->size();
    setCentralWidget(root);
    resize(size);

    setWindowTitle(QStringLiteral("KeyQuill"));
    setMinimumSize(minimumContentSize);
}

} // namespace keyquill
