#include "main_window.h"

#include "audio_module.h"
#include "services/plugin_registry.h"
#include "shell/root_view.h"
#include "url_launcher_plugin.h"
#include "user_data_channel.h"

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

    auto& registry = PluginRegistry::instance();
    registerAudioModule(registry);
    registerUrlLauncherPlugin(registry);

    if (!panels)
        panels = std::make_shared<DialogFilePanels>();
    std::make_shared<UserDataChannel>(this, std::move(panels))->install();
}

} // namespace keyquill
