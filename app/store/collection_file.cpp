#include "store/collection_file.h"

#include "base/debug_log.h"

#include <QFile>
#include <QFileInfo>

namespace keyquill {

std::optional<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (QFileInfo(path).isDir())
        throw json::JsonError(QStringLiteral("is a folder"));
    if (!file.open(QIODevice::ReadOnly))
        throw json::JsonError(file.errorString());
    return json::readOpenFile(file);
}

simdjson::dom::element parseJson(simdjson::dom::parser& parser, const QByteArray& bytes) {
    simdjson::dom::element doc;
    const auto error = json::parseBytes(parser, bytes, doc);
    if (error != simdjson::SUCCESS)
        throw json::JsonError(QString::fromUtf8(simdjson::error_message(error)));
    return doc;
}

void logUnreadable(const QString& fileName, const QString& error) {
    debugLog(QStringLiteral("无法读取 ") + fileName + QStringLiteral("：") + error);
}

} // namespace keyquill
