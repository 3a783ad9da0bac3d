#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>

namespace keyquill {

// Where the user's real home folder is.
struct HomeFolderAnswer {
    enum class Kind { found, none, failed };
    Kind kind = Kind::failed;
    QString path;  // found: never empty
    QString error; // failed: why, for the log

    static HomeFolderAnswer found(QString path) { return {Kind::found, std::move(path), {}}; }
    // The user database has no home folder for the user.
    static HomeFolderAnswer none() { return {Kind::none, {}, {}}; }
    static HomeFolderAnswer failed(QString error) { return {Kind::failed, {}, std::move(error)}; }
};

// How saving a backup through the save panel ended.
struct BackupSaveAnswer {
    enum class Kind { saved, cancelled, failed };
    Kind kind = Kind::failed;
    QString error; // failed: why

    static BackupSaveAnswer saved() { return {Kind::saved, {}}; }
    // The user closed the save panel without choosing a file; nothing was written.
    static BackupSaveAnswer cancelled() { return {Kind::cancelled, {}}; }
    static BackupSaveAnswer failed(QString error) { return {Kind::failed, std::move(error)}; }
};

// What opening a backup through the open panel brought.
struct BackupOpenAnswer {
    enum class Kind { bytes, cancelled, failed };
    Kind kind = Kind::failed;
    // bytes: the file's whole content, checked to be UTF-8 (may be empty). Handed over as they
    // are, so a big backup is not held a second time as text.
    QByteArray bytes;
    QString error; // failed: why

    static BackupOpenAnswer read(QByteArray bytes) { return {Kind::bytes, std::move(bytes), {}}; }
    // The user closed the open panel without choosing a file.
    static BackupOpenAnswer cancelled() { return {Kind::cancelled, {}, {}}; }
    static BackupOpenAnswer failed(QString error) { return {Kind::failed, {}, std::move(error)}; }
};

// What the library needs from the program around it for the user's own data: the real home
// folder (to find an earlier installation's data) and the save and open panels for backups.
// The host registers one in PluginRegistry. Calls are made on the UI thread; each answer comes
// through the returned future. A host that can no longer serve (its window is gone) answers
// `failed`.
class UserDataHost {
public:
    virtual ~UserDataHost() = default;

    // The home folder of the process's real user as the user database has it (not $HOME).
    virtual QFuture<HomeFolderAnswer> realHomeFolder() = 0;
    // Asks the user where to save a backup and writes `bytes` there, away from the UI thread,
    // replacing the file only once everything is written.
    virtual QFuture<BackupSaveAnswer> saveBackup(QByteArray bytes) = 0;
    // Asks the user for a backup file and reads it, away from the UI thread, checking that it is
    // strict UTF-8; a file that is not valid UTF-8 fails.
    virtual QFuture<BackupOpenAnswer> openBackup() = 0;
};

// Stands in where no host is registered: every call answers `failed`.
std::shared_ptr<UserDataHost> absentUserDataHost();

// Runs `f` with the answer of `call` on `context`'s thread. A future that failed or was
// dropped (cancelled, or its promise destroyed unfinished) hands `f` Answer::failed, so every
// call ends with exactly one answer while `context` lives. The cancel handler comes first:
// Qt 6.4's onFailed does not pass a cancellation on, so a handler after it would never run.
template <class Answer, class F> void whenHostAnswers(QFuture<Answer> call, QObject* context, F f) {
    call.onCanceled(context,
                    [] { return Answer::failed(QStringLiteral("the host dropped the call")); })
        .onFailed(context, [] { return Answer::failed(QStringLiteral("the host's call failed")); })
        .then(context, [f](Answer answer) { f(std::move(answer)); });
}

} // namespace keyquill
