/*
 * Returns the KEYQUILL_BUNDLE_ID macro, which must expand to a string literal, as a QString.
 */
#include "base/bundle_identifier.h"

namespace keyquill {

QString bundleIdentifier() {
    return QStringLiteral(KEYQUILL_BUNDLE_ID);
}

} // namespace keyquill
