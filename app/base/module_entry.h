#pragma once

#include "base/result.h"

#include <QString>

namespace keyquill {

// The function `entry` of the shared module at `path`, which is loaded for it and never
// unloaded (what it made may be in use until the end); or why there is none: the loader's
// reason, or "<path>: no entry point". The host's optional parts (the audio and network
// modules) are found this way, so that their libraries load only when first needed.
Result<void*> moduleEntry(const QString& path, const char* entry);

} // namespace keyquill
