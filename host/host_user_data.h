#pragma once

#include "store/user_data_host.h"

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;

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

// QFileDialogs that are modal to the main window and offer JSON files only. Each opens in the
// folder of the file last chosen in either of them (the home folder at first).
class DialogFilePanels final : public FilePanels {
public:
    // Qt's own dialog instead of the desktop's, e.g. where there is no desktop.
    explicit DialogFilePanels(bool useNativeDialogs = true)
        : native_(useNativeDialogs) {}
    QFuture<std::optional<QString>> chooseSaveFile(QWidget* window,
                                                   const QString& proposedName) override;
    QFuture<std::optional<QString>> chooseOpenFile(QWidget* window) override;

private:
    // A dialog starting in the last folder; a chosen file becomes the new last folder.
    QFuture<std::optional<QString>> run(QFileDialog* dialog);

    bool native_;
    std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>(); // shared with open dialogs
};

// The home folder in the user database entry of the process's real user id; none without an
// entry. Deliberately not $HOME, which the environment can point anywhere.
std::optional<QString> realUserHome();

// The library's user-data host: the real home folder from the user database, and backups
// saved and opened through the panels, attached to the main window. It holds the window
// weakly: once the window is gone every call answers `failed` without showing a panel.
class HostUserData final : public UserDataHost {
public:
    HostUserData(QWidget* window, std::shared_ptr<FilePanels> panels,
                 std::function<std::optional<QString>()> homeLookup = realUserHome);

    // `none` when the lookup finds no entry or an empty folder.
    QFuture<HomeFolderAnswer> realHomeFolder() override;
    // Proposes backupFileName(); the text is written with an atomic replace (QSaveFile), so a
    // failed write leaves the earlier file as it was.
    QFuture<BackupSaveAnswer> saveBackup(QByteArray bytes) override;
    // A file larger than `largestBackupBytes` is refused before it is read; the reading and the
    // UTF-8 check run on a worker thread.
    QFuture<BackupOpenAnswer> openBackup() override;

    // Far above any real backup (200,000 records take about 50 to 60 MB): a larger file is not
    // one, and it is held whole in memory while the store reads it.
    static constexpr qint64 largestBackupBytes = 64 * 1024 * 1024;

    static QString backupFileName() { return QStringLiteral("KeyQuill备份.json"); }

private:
    static QString windowGone() { return QStringLiteral("the main window is closed"); }

    QPointer<QWidget> window_;
    std::shared_ptr<FilePanels> panels_;
    std::function<std::optional<QString>()> homeLookup_;
};

} // namespace keyquill
