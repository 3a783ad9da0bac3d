#pragma once

#include "models/date_time.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

namespace simdjson::dom {
class element;
}

namespace keyquill {

namespace json {
class Where;
}

// A Chinese article the user wrote, practised as a pinyin lesson.
struct CustomArticle {
    QString id;
    QString title;
    QString text; // lines separated by "\n"
    DateTime createdAt;
    DateTime updatedAt;

    // Chinese characters of the text (U+4E00..U+9FFF, U+3400..U+4DBF).
    int characterCount() const;
    QString preview() const;
    CustomArticle copyWith(QString newText, QString newTitle, DateTime newUpdatedAt) const {
        return {id, std::move(newTitle), std::move(newText), createdAt, newUpdatedAt};
    }

    static CustomArticle fromJson(simdjson::dom::element e, const json::Where& where);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CustomArticle&, const CustomArticle&) = default;
};

} // namespace keyquill
