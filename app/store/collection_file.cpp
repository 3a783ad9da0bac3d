#include "store/collection_file.h"

#include "services/debug_log.h"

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
    // Room for the parser's padding after the text spares it a copy of the whole file.
    const qint64 size = file.size();
    QByteArray bytes;
    bytes.reserve(size + qint64(simdjson::SIMDJSON_PADDING));
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (file.error() != QFileDevice::NoError)
        throw json::JsonError(file.errorString());
    bytes.resize(done);
    if (file.bytesAvailable() > 0 || !file.atEnd())
        bytes += file.readAll(); // the file grew while it was read
    return bytes;
}

simdjson::dom::element parseJson(simdjson::dom::parser& parser, const QByteArray& bytes) {
    simdjson::dom::element doc;
    const bool padded = bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    const auto error =
        parser.parse(bytes.constData(), static_cast<size_t>(bytes.size()), !padded).get(doc);
    if (error != simdjson::SUCCESS)
        throw json::JsonError(QString::fromUtf8(simdjson::error_message(error)));
    return doc;
}

void logUnreadable(const QString& fileName, const QString& error) {
    debugLog(QStringLiteral("无法读取 ") + fileName + QStringLiteral("：") + error);
}

} // namespace keyquill
