/*
 * Implements the character count, preview and JSON conversion of a user-written article.
 */
#include "models/article.h"

#include "base/json_read.h"
#include "models/record.h"
#include "models/text_util.h"

#include <nlohmann/json.hpp>

namespace keyquill {

int CustomArticle::characterCount() const {
    int count = 0;
    forEachCodePoint(text, [&](char32_t cp) { count += isChineseCodePoint(cp); });
    return count;
}

QString CustomArticle::preview() const {
    return joinLines(text);
}

CustomArticle CustomArticle::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    // Initialised by position, so this must follow the declaration order in CustomArticle:
    // swapping two of the strings, or the two dates, would still compile and would mix up their
    // contents.
    return CustomArticle{r.string("id"), r.string("title"), r.string("text"),
                         dateFromJson(r.required("createdAt"), where.key("createdAt")),
                         dateFromJson(r.required("updatedAt"), where.key("updatedAt"))};
}

nlohmann::ordered_json CustomArticle::toJson() const {
    return datedTextJson(id, title, text, createdAt, updatedAt);
}

} // namespace keyquill
