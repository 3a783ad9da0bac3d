#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace keyquill {

// No file the program writes comes near this size: years of daily practice make a records
// file of a few megabytes. A larger file was not written by the program, and reading it whole
// would take twice its size in memory before the window could show.
inline constexpr qint64 dataFileSizeLimit = qint64(512) * 1024 * 1024;

// The whole content of the data file at `path` (a link is followed), or none when there is no
// such file. Throws json::JsonError, without reading it, when it is larger than `sizeLimit`
// bytes or is not a regular file (a pipe or a device would never end or never answer); and as
// json::readWholeFile does when it cannot be read.
std::optional<QByteArray> readDataFile(const QString& path, qint64 sizeLimit);

} // namespace keyquill
