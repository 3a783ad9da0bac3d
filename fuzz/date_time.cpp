// Dates as records and entries store them.
#include "fuzz_support.h"

#include "models/date_time.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::utf8Text(data, size);
    const auto date = DateTime::parse(text);
    if (!date)
        return 0;
    (void)date->date();
    // A date read from a file is written back in a form that reads as the same date.
    const QString written = date->toIsoString();
    const auto again = DateTime::parse(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *date);
    return 0;
}
