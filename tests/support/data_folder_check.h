#pragma once

// Whether the data folder a killed writer left behind can be read: every file of it is either
// absent or a whole, readable file.

#include "base/json_read.h"
#include "models/article.h"
#include "models/record.h"
#include "models/writing_entry.h"
#include "store/collection_file.h"

#include <QString>

namespace keyquill::test {

// Why a file of `dir` cannot be read; empty when every file can. `records`: records.json too
// (a caller that reads it itself leaves it out).
inline QString damagedDataFile(const QString& dir, bool records = true) {
    if (records) {
        if (const auto read = readCollectionFile<PracticeRecord>(dir, "records.json"); !read.ok())
            return QStringLiteral("records.json: ") + read.error();
    }
    if (const auto read = readCollectionFile<CustomArticle>(dir, "articles.json"); !read.ok())
        return QStringLiteral("articles.json: ") + read.error();
    if (const auto read = readCollectionFile<WritingEntry>(dir, "writing_entries.json"); !read.ok())
        return QStringLiteral("writing_entries.json: ") + read.error();
    try {
        if (const auto settings = json::readWholeFile(dir + "/settings.json")) {
            simdjson::dom::parser parser;
            if (!json::parseDocument(parser, *settings).is_object())
                return QStringLiteral("settings.json is not an object");
        }
    } catch (const json::JsonError& e) {
        return QStringLiteral("settings.json: ") + e.message();
    }
    return QString();
}

} // namespace keyquill::test
