#pragma once

#include <QFuture>
#include <QUrl>

namespace keyquill {

// Opens a URL (a web page or a local file) with the system's default handler; provided by the
// host.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // True when the system reports that it handed the URL to a handler.
    virtual QFuture<bool> launchUrl(const QUrl& url) = 0;
};

} // namespace keyquill
