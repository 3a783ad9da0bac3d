// A backup text being imported: decoded, merged into data already held, exported again.
#include "fuzz_support.h"

#include "store/merge_by_id.h"
#include "store/user_data_lists.h"

using namespace keyquill;

namespace {
template <class List> nlohmann::ordered_json array(const List& items) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& item : items)
        out.push_back(item.toJson());
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Result<UserDataLists> read = readBackup(fuzz::fileBytes(data, size));
    if (!read.ok())
        return 0;
    const UserDataLists& backup = *read;

    // Importing the same backup twice changes nothing the second time.
    const auto byUpdate = [](const auto& item) { return item.updatedAt; };
    const auto records = mergeByID(QList<PracticeRecord>(), backup.records);
    FUZZ_CHECK(mergeByID(records, backup.records) == records);
    const auto articles = mergeByID(std::vector<CustomArticle>(), backup.articles, byUpdate);
    FUZZ_CHECK(mergeByID(articles, backup.articles, byUpdate) == articles);
    const auto entries = mergeByID(std::vector<WritingEntry>(), backup.entries, byUpdate);
    FUZZ_CHECK(mergeByID(entries, backup.entries, byUpdate) == entries);

    // The export of what was read reads back the same.
    nlohmann::ordered_json text;
    text["format"] = "keyquill-user-data";
    text["version"] = 1;
    text["records"] = array(backup.records);
    text["articles"] = array(backup.articles);
    text["writingEntries"] = array(backup.entries);
    const Result<UserDataLists> again = readBackup(fuzz::encoded(text));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->records == backup.records);
    FUZZ_CHECK(again->articles == backup.articles);
    FUZZ_CHECK(again->entries == backup.entries);
    return 0;
}
