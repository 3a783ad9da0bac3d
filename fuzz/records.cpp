// records.json: the practice records of the data folder.
#include "collection_target.h"

#include "models/record.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::readCollection<PracticeRecord>(data, size);
    return 0;
}
