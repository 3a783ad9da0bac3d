#pragma once

#include "fuzz_support.h"

#include "store/collection_file.h"

namespace keyquill::fuzz {

// A collection file read at start-up; what was read is saved as the store saves it and must
// read back the same.
template <class T> void readCollection(const uint8_t* data, size_t size) {
    Result<std::vector<T>> read = decodeCollectionFile<T>(fileBytes(data, size));
    if (!read.ok())
        return;
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const T& item : *read)
        array.push_back(item.toJson());
    const Result<std::vector<T>> again = decodeCollectionFile<T>(encoded(array));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(*again == *read);
}

} // namespace keyquill::fuzz
