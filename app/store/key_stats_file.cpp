/*
 * Turns key statistics into compact JSON and back, reporting json::JsonError as a failed Result so
 * that callers need no try block for it.
 */
#include "store/key_stats_file.h"

#include "base/json_read.h"
#include "store/data_file.h"

#include <nlohmann/json.hpp>

namespace keyquill {

QByteArray encodeKeyStats(const KeyStats& stats) {
    return QByteArray::fromStdString(stats.toJson().dump());
}

Result<KeyStats> decodeKeyStats(const QByteArray& bytes) {
    try {
        // The parser owns the memory behind doc, so it must live until fromJson returns.
        simdjson::dom::parser parser;
        const simdjson::dom::element doc = json::parseDocument(parser, bytes);
        return KeyStats::fromJson(doc, json::Where(""));
    } catch (const json::JsonError& e) {
        return Result<KeyStats>::failure(e.message());
    }
}

Result<std::optional<KeyStats>> readKeyStatsFile(const QString& directory, qint64 sizeLimit) {
    using Out = Result<std::optional<KeyStats>>;
    std::optional<QByteArray> bytes;
    try {
        bytes = readDataFile(directory + u'/' + keyStatsFileName(), sizeLimit);
    } catch (const json::JsonError& e) {
        return Out::failure(e.message());
    }
    // A missing file is a success holding no value, which applyKeyStats tells apart from a
    // failure: it then leaves keyStats_ as it is.
    if (!bytes)
        return std::optional<KeyStats>();
    Result<KeyStats> decoded = decodeKeyStats(*bytes);
    if (!decoded.ok())
        return Out::failure(decoded.error());
    return std::optional<KeyStats>(std::move(decoded).value());
}

} // namespace keyquill
