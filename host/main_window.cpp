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

    QWidget* root = createRootView(this);
    const QSize size = this->size();
    setCentralWidget(root);
    resize(size);

    setWindowTitle(QStringLiteral("KeyQuill"));
    setMinimumSize(minimumContentSize);

    // After the root view: it makes its store only later, on the event loop, and hands the
    // store the user-data host it finds registered then.
    auto& registry = PluginRegistry::instance();
    registerAudioModule(registry);
    registerUrlLauncherPlugin(registry);

    if (!panels)
        panels = std::make_shared<DialogFilePanels>();
    registry.registerUserDataHost(std::make_shared<HostUserData>(this, std::move(panels)));
}

} // namespace keyquill
