#pragma once

#include "base/result.h"
#include "models/key_stats.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace keyquill {

inline QString keyStatsFileName() {
    return QStringLiteral("key_stats.json");
}

// The file's text: one JSON object, written without indentation (it is read by nobody but the
// program, and its histograms would take a line per number).
QByteArray encodeKeyStats(const KeyStats& stats);

// What reading `directory/key_stats.json` found: none for a missing file; an error for a file
// that cannot be read or decoded.
Result<std::optional<KeyStats>> readKeyStatsFile(const QString& directory, qint64 sizeLimit);
Result<KeyStats> decodeKeyStats(const QByteArray& bytes);

} // namespace keyquill
