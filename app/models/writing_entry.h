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

// One free-writing document.
struct WritingEntry {
    QString id;
    QString title;
    QString text;
    DateTime createdAt;
    DateTime updatedAt;

    // The trimmed title, else the first non-blank line of the text trimmed, else "未命名练习".
    QString displayTitle() const;
    // Code points other than tab, line feed, carriage return and space.
    int characterCount() const;
    // White-space runs collapsed to one space and trimmed; "还没有内容" when that is empty.
    QString preview() const;
    WritingEntry copyWith(QString newText, QString newTitle, DateTime newUpdatedAt) const {
        return {id, std::move(newTitle), std::move(newText), createdAt, newUpdatedAt};
    }

    static WritingEntry fromJson(simdjson::dom::element e, const json::Where& where);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const WritingEntry&, const WritingEntry&) = default;
};

} // namespace keyquill
