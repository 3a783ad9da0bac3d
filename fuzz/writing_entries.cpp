// writing_entries.json: the free-writing entries of the data folder.
#include "collection_target.h"

#include "models/writing_entry.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::readCollection<WritingEntry>(data, size);
    return 0;
}
