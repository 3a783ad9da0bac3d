#pragma once

#include <QString>

#include <functional>

namespace keyquill {

// The one developer log: failures that concern only the developer, one line each.
void debugLog(const QString& line);

// Tests capture the log; an empty function restores writing to stderr.
void setDebugLogSink(std::function<void(const QString&)> sink);

} // namespace keyquill
