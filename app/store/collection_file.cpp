/*
 * Logs a read failure by file name and reason; defined here, it spares the header's templates the
 * debug_log.h include.
 */
#include "store/collection_file.h"

#include "base/debug_log.h"

namespace keyquill {

void logUnreadable(const QString& fileName, const QString& error) {
    debugLog(QStringLiteral("无法读取 ") + fileName + QStringLiteral("：") + error);
}

} // namespace keyquill
