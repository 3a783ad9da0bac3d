#pragma once

#include <QString>

namespace keyquill {

// The bundle identifier fixed at build time (KEYQUILL_BUNDLE_ID). An earlier installation kept
// its data in a folder named after it.
QString bundleIdentifier();

} // namespace keyquill
