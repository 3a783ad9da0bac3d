#pragma once

#include "services/plugin_registry.h"
#include "services/url_launcher.h"

namespace keyquill {

// The URL launcher plug-in: the desktop's default handler for a URL or a local file.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    QFuture<bool> launchUrl(const QUrl& url) override;
};

void registerUrlLauncherPlugin(PluginRegistry& registry);

} // namespace keyquill
