#include "store/write_queue.h"

#include "base/debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace keyquill {

namespace {

QString errnoText() {
    return qt_error_string(errno);
}

// The file a path finally names: a symbolic link is followed (a relative one from the folder
// it is in) until a path that is not a link, so that a linked data file is replaced where it
// really is and stays linked.
Result<QString> followLinks(const QString& path) {
    QString current = path;
    // The system gives up after 40 links as well; more means a loop.
    for (int links = 0; links <= 40; ++links) {
        const QByteArray native = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current; // a file, or nothing yet: written here
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(native.constData(), text.data(), size_t(text.size()));
        if (n < 0 || n >= text.size())
            return Result<QString>::failure(current + QStringLiteral(": ") + errnoText());
        text.truncate(n);
        const QString next = QFile::decodeName(text);
        current = next.startsWith(u'/') ? next : current.left(current.lastIndexOf(u'/') + 1) + next;
    }
    return Result<QString>::failure(path + QStringLiteral(": ") + qt_error_string(ELOOP));
}

// The folder and the name of a path made by followLinks.
std::pair<QString, QString> splitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Writes all bytes to a new file and forces them to the device before closing it. The file
// gets the mode, owner and group of `replaced` (the file it is going to replace) when there is
// one; otherwise the usual mode.
Result<void> writeAndSync(const QString& path, const QByteArray& bytes,
                          const struct stat* replaced) {
    const auto failure = [] { return Result<void>::failure(errnoText()); };
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure();
    if (replaced) {
        // Another owner can only be given by a privileged user; the group a member can give.
        // Either may be refused, and the file is still written. The mode comes after them,
        // since a change of owner may clear bits of it.
        [[maybe_unused]] const int owned = ::fchown(fd, replaced->st_uid, replaced->st_gid);
        if (::fchmod(fd, replaced->st_mode & 07777) != 0) {
            const auto error = failure();
            ::close(fd);
            return error;
        }
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const auto error = failure();
            ::close(fd);
            return error;
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0) {
        const auto error = failure();
        ::close(fd);
        return error;
    }
    if (::close(fd) != 0)
        return failure();
    return Result<void>::success();
}

// Makes the rename itself durable. The new file is already in place when this runs, so a
// failure here is not reported as a failed write.
void syncDirectory(const QString& directory) {
    const QByteArray native = QFile::encodeName(directory);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

Result<void> writeFileAtomically(const QString& directory, const QString& fileName,
                                 const QByteArray& bytes) {
    const QString path = directory + u'/' + fileName;
    const Result<QString> target = followLinks(path);
    if (!target.ok())
        return Result<void>::failure(target.error());
    const auto [folder, name] = splitPath(*target);
    QTemporaryDir temp(folder + QStringLiteral("/.save-XXXXXX"));
    if (!temp.isValid())
        return Result<void>::failure(*target == path
                                         ? temp.errorString()
                                         : folder + QStringLiteral(": ") + temp.errorString());
    struct stat replaced {};
    const bool replacing =
        ::stat(QFile::encodeName(*target).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    const QString tempFile = temp.filePath(name);
    if (auto written = writeAndSync(tempFile, bytes, replacing ? &replaced : nullptr);
        !written.ok())
        return written;
    if (::rename(QFile::encodeName(tempFile).constData(), QFile::encodeName(*target).constData()) !=
        0)
        return Result<void>::failure(errnoText());
    syncDirectory(folder);
    return Result<void>::success();
}

WriteQueue::WriteQueue() {
    pool_.setMaxThreadCount(1);
    // The writer thread stays for the whole run; re-creating it per write costs more than it saves.
    pool_.setExpiryTimeout(-1);
}

WriteQueue::~WriteQueue() {
    pool_.waitForDone();
}

QFuture<Result<void>> WriteQueue::enqueue(const QString& directory, const QString& fileName,
                                          Encoder encode) {
    // One thread and equal priorities: the pool runs its tasks in the order they were queued.
    return QtConcurrent::run(&pool_, [this, directory, fileName, encode = std::move(encode)] {
        const Result<void> outcome = run(directory, fileName, encode);
        if (!outcome.ok())
            debugLog(QStringLiteral("无法保存 ") + fileName + QStringLiteral("：") +
                     outcome.error());
        return outcome;
    });
}

Result<void> WriteQueue::run(const QString& directory, const QString& fileName,
                             const Encoder& encode) {
    QByteArray bytes;
    // Encoding throws only from outside the program (the JSON library, memory); it ends here.
    try {
        bytes = encode();
    } catch (const std::exception& e) {
        return Result<void>::failure(QString::fromUtf8(e.what()));
    }
    if (auto movedAside = moveAsideIfMarked(directory, fileName); !movedAside.ok())
        return movedAside;
    return writeFileAtomically(directory, fileName, bytes);
}

void WriteQueue::keepBeforeOverwriting(const QString& fileName) {
    QMutexLocker lock(&mutex_);
    keep_.insert(fileName);
}

Result<void> WriteQueue::moveAsideIfMarked(const QString& directory, const QString& fileName) {
    {
        QMutexLocker lock(&mutex_);
        if (!keep_.contains(fileName))
            return Result<void>::success();
    }
    // A linked file is kept aside beside its target, so the link leads to the new content.
    const Result<QString> followed = followLinks(directory + u'/' + fileName);
    if (!followed.ok())
        return Result<void>::failure(followed.error());
    const QString& target = *followed;
    QString kept;
    if (QFileInfo::exists(target)) {
        const QString base =
            target + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = base;
        // QFile::rename never replaces an existing file, so an earlier copy is never lost.
        for (int n = 2; !QFile::rename(target, aside); ++n) {
            if (!QFileInfo::exists(aside) || n > 1000)
                return Result<void>::failure(QStringLiteral("无法移走无法读取的原文件：") + target);
            aside = base + u'-' + QString::number(n);
        }
        debugLog(QStringLiteral("无法读取的 ") + fileName + QStringLiteral(" 已另存为 ") + aside);
        kept = aside;
    }
    {
        QMutexLocker lock(&mutex_);
        keep_.remove(fileName);
    }
    if (movedAside_)
        movedAside_(fileName, kept);
    return Result<void>::success();
}

void WriteQueue::waitForIdle() {
    pool_.waitForDone();
}

void removeStaleSaveFolders(const QString& directory, qint64 maxAgeSecs) {
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-maxAgeSecs);
    const QDir dir(directory);
    const auto entries = dir.entryInfoList({QStringLiteral(".save-*")},
                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (!info.isSymLink() && (maxAgeSecs == 0 || info.lastModified() < limit))
            QDir(info.filePath()).removeRecursively();
    }
}

void removeUnfinishedSaves(const QString& directory, const QStringList& fileNames,
                           bool holdsFolderLock) {
    constexpr qint64 anHour = 3600;
    removeStaleSaveFolders(directory, holdsFolderLock ? 0 : anHour);
    QSet<QString> targetFolders;
    for (const QString& name : fileNames) {
        const QString path = directory + u'/' + name;
        const Result<QString> target = followLinks(path);
        if (target.ok() && *target != path)
            targetFolders.insert(splitPath(*target).first);
    }
    targetFolders.remove(directory);
    for (const QString& folder : targetFolders)
        removeStaleSaveFolders(folder, anHour);
}

} // namespace keyquill
