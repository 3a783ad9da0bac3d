#pragma once

#include "base/result.h"
#include "models/article.h"
#include "models/key_stats.h"
#include "models/record.h"
#include "models/writing_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace keyquill {

// The three collections of the user's data, as a backup carries them and as the store keeps
// them.
struct UserDataLists {
    QList<PracticeRecord> records;
    std::vector<CustomArticle> articles;
    std::vector<WritingEntry> entries;
    // The key statistics a backup carries; none in a backup without them (and in the legacy
    // import), which leaves the store's alone.
    std::shared_ptr<const KeyStats> keyStats = nullptr;
};

// The merge by id of each collection: records keep the existing copy of an id and are sorted
// newest first; articles and entries take a strictly newer copy (`updatedAt`), and entries are
// sorted by it, newest first.
QList<PracticeRecord> mergeRecords(const QList<PracticeRecord>& existing,
                                   const QList<PracticeRecord>& incoming);
std::vector<CustomArticle> mergeArticles(const std::vector<CustomArticle>& existing,
                                         const std::vector<CustomArticle>& incoming);
std::vector<WritingEntry> mergeEntries(const std::vector<WritingEntry>& existing,
                                       const std::vector<WritingEntry>& incoming);

// A merge worked out away from the store: what came in, what the store held when the merge
// began, and the merged collections. A collection that nothing came in for is left out of
// `merged` (and stays as it is).
struct PreparedMerge {
    UserDataLists incoming;
    UserDataLists base;
    UserDataLists merged;
};
PreparedMerge prepareMerge(UserDataLists base, UserDataLists incoming);

inline QString unrecognisedBackupMessage() {
    return QStringLiteral("无法识别备份文件");
}

// A backup's text, in UTF-8: an object with "format" ("keyquill-user-data"), "version" (1) and
// the "records", "articles" and "writingEntries" arrays, then "keyStats" when there are any,
// indented by two spaces (as nlohmann's
// dump(2) writes it). Built one item at a time, so it needs little more than the text itself.
QByteArray encodeBackup(const UserDataLists& lists);

// Reads a backup's bytes: a JSON object whose "format" is "keyquill-user-data" and whose
// "version" is the number 1, else it fails with unrecognisedBackupMessage(), as it does for a
// text that is not JSON; then its "records", "articles" and "writingEntries" arrays, every
// element of which must be a valid record of its kind, else it fails with the decoder's message;
// and "keyStats" when present (a malformed one fails the same way).
// The elements are parsed and decoded one at a time, so besides the bytes (freed once read) it
// needs little more than the records it makes. A set `cancel` stops it with an error.
Result<UserDataLists> readBackup(QByteArray bytes, const std::atomic_bool* cancel = nullptr);

// What could be read from a damaged collection file, element by element: each element that
// parses and decodes is kept, each other one is counted. `error` is set, and nothing is read,
// when the file cannot be read at all or does not start as an array.
struct RecoveredCollection {
    UserDataLists lists;
    int damaged = 0;
    QString error;
    qsizetype recovered() const {
        return lists.records.size() + qsizetype(lists.articles.size()) +
               qsizetype(lists.entries.size());
    }
};
// Reads the file at `path` as the collection named `fileName` ("records.json", "articles.json"
// or "writing_entries.json"; any other name fails). A file larger than `sizeLimit` is not read.
RecoveredCollection recoverCollection(const QString& path, const QString& fileName,
                                      qint64 sizeLimit);
// The same over a file's bytes.
RecoveredCollection recoverCollectionBytes(QByteArray bytes, const QString& fileName);

} // namespace keyquill
