#include "host_user_data.h"

#include "base/json_read.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <pwd.h>
#include <unistd.h>

namespace keyquill {

namespace {

QFuture<std::optional<QString>> runDialog(QFileDialog* dialog) {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int result) {
        std::optional<QString> chosen;
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            chosen = files.first();
        promise->addResult(chosen);
        promise->finish();
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open(); // modal to the main window only, like a sheet
    return promise->future();
}

QFileDialog* newDialog(QWidget* window, bool native, const QString& folder) {
    auto* dialog = new QFileDialog(window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog, !native);
    dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
    dialog->setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
    return dialog;
}

BackupSaveAnswer writeAtomically(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes beside the target and renames over it only once everything is written,
    // so a failed write leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return BackupSaveAnswer::failed(file.errorString());
    return BackupSaveAnswer::saved();
}

BackupOpenAnswer readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackupOpenAnswer::failed(file.errorString());
    if (file.size() > HostUserData::largestBackupBytes)
        return BackupOpenAnswer::failed(QStringLiteral("The file is too large to be a backup."));
    QByteArray bytes;
    try {
        // With room for the parser's padding, so the store parses the bytes where they are.
        bytes = json::readOpenFile(file);
    } catch (const json::JsonError& e) {
        return BackupOpenAnswer::failed(e.message());
    }
    // Checked in place: decoding into text would take twice the file's size again. A sequence
    // cut off at the end of the file is an error too.
    if (!simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
        return BackupOpenAnswer::failed(QStringLiteral("The file is not valid UTF-8 text."));
    return BackupOpenAnswer::read(std::move(bytes));
}

} // namespace

QFuture<std::optional<QString>> DialogFilePanels::run(QFileDialog* dialog) {
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [last = lastFolder_](const QString& file) {
                         if (!file.isEmpty())
                             *last = QFileInfo(file).absolutePath();
                     });
    return runDialog(dialog);
}

QFuture<std::optional<QString>> DialogFilePanels::chooseSaveFile(QWidget* window,
                                                                 const QString& proposedName) {
    QFileDialog* dialog = newDialog(window, native_, *lastFolder_);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(proposedName);
    return run(dialog);
}

QFuture<std::optional<QString>> DialogFilePanels::chooseOpenFile(QWidget* window) {
    QFileDialog* dialog = newDialog(window, native_, *lastFolder_);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

std::optional<QString> realUserHome() {
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir)
        return std::nullopt;
    return QFile::decodeName(entry->pw_dir);
}

HostUserData::HostUserData(QWidget* window, std::shared_ptr<FilePanels> panels,
                           std::function<std::optional<QString>()> homeLookup)
    : window_(window)
    , panels_(std::move(panels))
    , homeLookup_(std::move(homeLookup)) {}

QFuture<HomeFolderAnswer> HostUserData::realHomeFolder() {
    if (!window_)
        return QtFuture::makeReadyFuture(HomeFolderAnswer::failed(windowGone()));
    const std::optional<QString> home = homeLookup_();
    return QtFuture::makeReadyFuture(home && !home->isEmpty() ? HomeFolderAnswer::found(*home)
                                                              : HomeFolderAnswer::none());
}

QFuture<BackupSaveAnswer> HostUserData::saveBackup(QByteArray bytes) {
    if (!window_)
        return QtFuture::makeReadyFuture(BackupSaveAnswer::failed(windowGone()));
    // Written (and synced) on a worker thread: a big backup would hold up the window.
    return panels_->chooseSaveFile(window_, backupFileName())
        .then(QtFuture::Launch::Async,
              [bytes = std::move(bytes)](const std::optional<QString>& path) {
                  if (!path)
                      return BackupSaveAnswer::cancelled();
                  return writeAtomically(*path, bytes);
              });
}

QFuture<BackupOpenAnswer> HostUserData::openBackup() {
    if (!window_)
        return QtFuture::makeReadyFuture(BackupOpenAnswer::failed(windowGone()));
    // The file is read on a worker thread: a big backup would hold up the window.
    return panels_->chooseOpenFile(window_).then(QtFuture::Launch::Async,
                                                 [](const std::optional<QString>& path) {
                                                     if (!path)
                                                         return BackupOpenAnswer::cancelled();
                                                     return readUtf8(*path);
                                                 });
}

} // namespace keyquill
