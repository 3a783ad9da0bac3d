// settings.json: applied over the defaults, then written and read back as the store does.
#include "fuzz_support.h"

#include "store/store_settings.h"

using namespace keyquill;

namespace {
bool known(QStringView id) {
    return id == u"default" || id == u"en-1" || id == u"zh-3a" || id == u"1";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SettingsChecks checks{known, known, known, known};
    StoreSettings settings;
    (void)applySettingsFile(settings, fuzz::fileBytes(data, size), checks);

    // What was read is what the next start reads from the saved file.
    const QByteArray saved = encodeSettings(settings);
    StoreSettings again;
    FUZZ_CHECK(applySettingsFile(again, saved, checks).ok());
    FUZZ_CHECK(again == settings);
    return 0;
}
