#pragma once

#include "base/result.h"
#include "models/article.h"
#include "models/record.h"
#include "models/writing_entry.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace keyquill {

// The three collections of a backup text.
struct UserDataBackup {
    QList<PracticeRecord> records;
    std::vector<CustomArticle> articles;
    std::vector<WritingEntry> entries;
};

// Decodes a backup text (UTF-8): an object with "format" "keyquill-user-data", "version" 1 and
// the lists "records", "articles" and "writingEntries". Fails with "无法识别备份文件" for a text
// that is not such an object, or with the decoding error of the first list item it refuses.
Result<UserDataBackup> readUserDataBackup(const QByteArray& text);

} // namespace keyquill
