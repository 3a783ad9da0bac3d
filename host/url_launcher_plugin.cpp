/*
 * Hands URLs to the desktop through QDesktopServices and returns the outcome as an already
 * finished future; an invalid URL gives false without reaching the desktop.
 */
#include "url_launcher_plugin.h"

#include <QDesktopServices>

namespace keyquill {

QFuture<bool> DesktopUrlLauncher::launchUrl(const QUrl& url) {
    return QtFuture::makeReadyFuture(url.isValid() && QDesktopServices::openUrl(url));
}

void registerUrlLauncherPlugin(PluginRegistry& registry) {
    registry.registerUrlLauncher(std::make_shared<DesktopUrlLauncher>());
}

} // namespace keyquill
