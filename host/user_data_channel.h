#pragma once

#include "services/method_channel.h"

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace keyquill {

// The save and open panels for backups, attached to the main window. Each answers with the
// chosen file, or none when the user cancelled.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    virtual QFuture<std::optional<QString>> chooseSaveFile(QWidget* window,
                                                           const QString& proposedName) = 0;
    virtual QFuture<std::optional<QString>> chooseOpenFile(QWidget* window) = 0;
};

// QFileDialogs that are modal to the main window and offer JSON files only.
class DialogFilePanels final : public FilePanels {
public:
    // Qt's own dialog instead of the desktop's, e.g. where there is no desktop.
    explicit DialogFilePanels(bool useNativeDialogs = true)
        : native_(useNativeDialogs) {}
    QFuture<std::optional<QString>> chooseSaveFile(QWidget* window,
                                                   const QString& proposedName) override;
    QFuture<std::optional<QString>> chooseOpenFile(QWidget* window) override;

private:
    bool native_;
};

// The home folder in the user database entry of the process's real user id; none without an
// entry. Deliberately not $HOME, which the environment can point anywhere.
std::optional<QString> realUserHome();

// Answers the library's user-data channel: "realHome", "export" (save a backup text) and
// "import" (read one back). It holds the main window weakly: once the window is gone every
// call is answered "not implemented".
class UserDataChannel final : public std::enable_shared_from_this<UserDataChannel> {
public:
    UserDataChannel(QWidget* window, std::shared_ptr<FilePanels> panels,
                    std::function<std::optional<QString>()> homeLookup = realUserHome);

    QFuture<MethodResult> handle(const MethodCall& call);
    // Registers the handler under the channel's name (bundle identifier + "/user-data").
    void install(ChannelMessenger& messenger = ChannelMessenger::instance());

    static QString backupFileName() { return QStringLiteral("KeyQuill备份.json"); }

private:
    QFuture<MethodResult> exportBackup(const QVariant& argument);
    QFuture<MethodResult> importBackup();

    QPointer<QWidget> window_;
    std::shared_ptr<FilePanels> panels_;
    std::function<std::optional<QString>()> homeLookup_;
};

} // namespace keyquill
