#pragma once

#include "base/result.h"

#include <QFuture>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>

namespace keyquill {

// Replaces `directory/fileName` with `bytes` so that a reader (or the next start after a
// crash) sees either the old or the new complete file: the bytes go to a file in a fresh
// ".save-" folder inside `directory`, are flushed to the device, and the file is renamed over
// the target; the folder is removed in every case.
// - The new file keeps the mode (and, where the system allows, the owner and group) of the
//   file it replaces; a file that was not there gets the usual mode.
// - When the file is a symbolic link, the link stays and the file it finally leads to is
//   replaced, in the same way but in that file's folder. A link whose folder is missing or
//   cannot be written fails the write; the link is never replaced by a file of its own.
Result<void> writeFileAtomically(const QString& directory, const QString& fileName,
                                 const QByteArray& bytes);

// The one queue through which every file of the data folder is written: a single writer
// thread runs the writes one at a time, in the order they were queued, across all files.
// Encoding runs on the writer thread too, so the caller only pays for its snapshot.
class WriteQueue {
public:
    using Encoder = std::function<QByteArray()>;

    WriteQueue();
    // Waits for the writes still queued: they hold the latest state of their files.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues a write of `fileName` in `directory`. A failure is logged as
    // "无法保存 <file>：<error>" and reported through the returned future; later writes run
    // anyway.
    QFuture<Result<void>> enqueue(const QString& directory, const QString& fileName,
                                  Encoder encode);

    // Before the next write of `fileName` replaces it, the file present there is kept under
    // "<fileName>.unreadable-<time>" (used for files that could not be read at load). For a
    // linked file this is the file the link leads to, kept beside it under its own name.
    void keepBeforeOverwriting(const QString& fileName);

    // Called on the writer thread with the file's name and the path of the copy each time a
    // file marked by keepBeforeOverwriting has been moved aside, or with an empty path when
    // there was no file left to keep. Set it before the first write.
    using MovedAside = std::function<void(const QString& fileName, const QString& copyPath)>;
    void setMovedAsideHandler(MovedAside handler) { movedAside_ = std::move(handler); }

    // Blocks until every queued write has run (shutdown, tests, benchmarks).
    void waitForIdle();

private:
    Result<void> run(const QString& directory, const QString& fileName, const Encoder& encode);
    // Moves the file aside when it was marked; fails when it is there and cannot be moved.
    Result<void> moveAsideIfMarked(const QString& directory, const QString& fileName);

    QThreadPool pool_;
    QMutex mutex_;
    QSet<QString> keep_; // guarded by mutex_
    MovedAside movedAside_;
};

// Removes ".save-" folders older than `maxAgeSecs` that an interrupted run left in `directory`;
// 0 removes every one, whatever its time says.
void removeStaleSaveFolders(const QString& directory, qint64 maxAgeSecs = 3600);

// Removes what interrupted saves of the data files `fileNames` in `directory` left: in the folder
// itself every ".save-" folder when the caller holds the folder's lock, else those older than an
// hour (another copy of the program may be saving); for a file that is a link, also those older
// than an hour in its target's folder, which the lock does not cover.
void removeUnfinishedSaves(const QString& directory, const QStringList& fileNames,
                           bool holdsFolderLock);

} // namespace keyquill
