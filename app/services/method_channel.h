#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace keyquill {

// A named method channel between the library and the host program: a call names a method and
// carries one argument; the answer is a value, an error (code, message, details) or "not
// implemented". The host installs a handler under the channel's name; the library calls it.
struct MethodCall {
    QString method;
    QVariant argument;
};

class MethodResult {
public:
    enum class Kind { success, error, notImplemented };

    static MethodResult success(QVariant value = {}) {
        return {Kind::success, std::move(value), {}, {}, {}};
    }
    static MethodResult error(QString code, QString message = {}, QVariant details = {}) {
        return {Kind::error, {}, std::move(code), std::move(message), std::move(details)};
    }
    static MethodResult notImplemented() { return {Kind::notImplemented, {}, {}, {}, {}}; }

    Kind kind = Kind::notImplemented;
    QVariant value; // success; a null QVariant is "none"
    QString errorCode;
    QString errorMessage;
    QVariant errorDetails;
};

using MethodCallHandler = std::function<QFuture<MethodResult>(const MethodCall&)>;

// Connects channel names to the host's handlers. One per process.
class ChannelMessenger {
public:
    static ChannelMessenger& instance();

    void setHandler(const QString& channel, MethodCallHandler handler); // empty handler removes
    // Calls the channel's handler; a channel without a handler answers "not implemented".
    QFuture<MethodResult> invoke(const QString& channel, const MethodCall& call) const;

private:
    QHash<QString, MethodCallHandler> handlers_;
};

class MethodChannel {
public:
    explicit MethodChannel(QString name, ChannelMessenger& messenger = ChannelMessenger::instance())
        : name_(std::move(name))
        , messenger_(messenger) {}
    const QString& name() const { return name_; }
    QFuture<MethodResult> invokeMethod(const QString& method, QVariant argument = {}) const {
        return messenger_.invoke(name_, MethodCall{method, std::move(argument)});
    }
    void setMethodCallHandler(MethodCallHandler handler) {
        messenger_.setHandler(name_, std::move(handler));
    }

private:
    QString name_;
    ChannelMessenger& messenger_;
};

// The build-time bundle identifier and the names derived from it.
QString bundleIdentifier();
// bundle identifier + "/user-data"
QString userDataChannelName();

} // namespace keyquill
