/*
 * Checks a path's type and size from its metadata before the whole-file reader opens it.
 */
#include "store/data_file.h"

#include "base/json_read.h"

#include <QFileInfo>

namespace keyquill {

std::optional<QByteArray> readDataFile(const QString& path, qint64 sizeLimit) {
    const QFileInfo info(path);
    // Missing paths and directories skip both checks and go straight to json::readWholeFile. A
    // file of exactly sizeLimit bytes still passes.
    if (info.exists() && !info.isDir()) {
        if (!info.isFile())
            throw json::JsonError(QStringLiteral("not a regular file; not read"));
        if (info.size() > sizeLimit)
            throw json::JsonError(QStringLiteral("%1 bytes, more than the %2 a data file may have; "
                                                 "not read")
                                      .arg(info.size())
                                      .arg(sizeLimit));
    }
    return json::readWholeFile(path);
}

} // namespace keyquill
