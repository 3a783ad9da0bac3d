/*
 * Routes calls by channel name through one process-wide handler table, and derives the user-data
 * channel's name from the build-time bundle identifier.
 */
#include "services/method_channel.h"

namespace keyquill {

ChannelMessenger& ChannelMessenger::instance() {
    static ChannelMessenger messenger;
    return messenger;
}

void ChannelMessenger::setHandler(const QString& channel, MethodCallHandler handler) {
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

QFuture<MethodResult> ChannelMessenger::invoke(const QString& channel,
                                               const MethodCall& call) const {
    const auto it = handlers_.constFind(channel);
    // An unknown channel gets a future that is already finished, so callers treat it like any
    // other answer and never wait on it.
    if (it == handlers_.constEnd())
        return QtFuture::makeReadyFuture(MethodResult::notImplemented());
    return (*it)(call);
}

QString bundleIdentifier() {
    return QStringLiteral(KEYQUILL_BUNDLE_ID);
}

QString userDataChannelName() {
    return bundleIdentifier() + QStringLiteral("/user-data");
}

} // namespace keyquill
