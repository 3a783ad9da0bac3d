// articles.json: the custom articles of the data folder.
#include "collection_target.h"

#include "models/article.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::readCollection<CustomArticle>(data, size);
    return 0;
}
