#pragma once

#include "base/json_read.h"
#include "base/memory_hints.h"
#include "base/result.h"
#include "store/data_file.h"

#include <QString>

#include <optional>
#include <vector>

namespace keyquill {

// The records of a JSON array, in array order, in a std::vector or a QList. Throws
// json::JsonError for a non-array or the first element that T does not accept.
template <class T, class List = std::vector<T>>
List decodeCollection(simdjson::dom::element value, const json::Where& where) {
    const simdjson::dom::array array = json::asArray(value, where);
    List items;
    items.reserve(static_cast<typename List::size_type>(array.size()));
    adviseHugePages(items.data(), size_t(items.capacity()) * sizeof(T));
    qsizetype index = 0;
    for (simdjson::dom::element e : array) {
        items.push_back(T::fromJson(e, where.at(index)));
        ++index;
    }
    return items;
}

// Decodes the content of a collection file: a document that is just null gives an empty list;
// one that cannot be parsed or decoded fails with the reader's message.
template <class T, class List = std::vector<T>>
Result<List> decodeCollectionFile(const QByteArray& bytes) {
    try {
        // Records repeat their lesson ids, titles and modes; equal short texts share one string.
        const json::StringPool pool;
        simdjson::dom::parser parser;
        const simdjson::dom::element doc = json::parseDocument(parser, bytes);
        if (doc.is_null())
            return List();
        return decodeCollection<T, List>(doc, json::Where(""));
    } catch (const json::JsonError& e) {
        return Result<List>::failure(e.message());
    }
}

// Reads `directory/fileName` as a collection: a missing file gives an empty list; a file that
// cannot be read, or that readDataFile leaves unread (larger than `sizeLimit`), fails with the
// reader's message, and its content is decoded as decodeCollectionFile does.
template <class T, class List = std::vector<T>>
Result<List> readCollectionFile(const QString& directory, const QString& fileName,
                                qint64 sizeLimit = dataFileSizeLimit) {
    std::optional<QByteArray> bytes;
    try {
        bytes = readDataFile(directory + u'/' + fileName, sizeLimit);
    } catch (const json::JsonError& e) {
        return Result<List>::failure(e.message());
    }
    if (!bytes)
        return List();
    return decodeCollectionFile<T, List>(*bytes);
}

void logUnreadable(const QString& fileName, const QString& error);

template <class T, class List = std::vector<T>> struct CollectionRead {
    List items;
    bool unreadable = false; // the file is there but could not be read or decoded
};

// The reading done at load: a file that cannot be read is logged as
// "无法读取 <file>：<error>" and reads as an empty collection.
template <class T, class List = std::vector<T>>
CollectionRead<T, List> readCollectionLogged(const QString& directory, const QString& fileName,
                                             qint64 sizeLimit) {
    Result<List> read = readCollectionFile<T, List>(directory, fileName, sizeLimit);
    if (read.ok())
        return {std::move(read).value(), false};
    logUnreadable(fileName, read.error());
    return {{}, true};
}

} // namespace keyquill
