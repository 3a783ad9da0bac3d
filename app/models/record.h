#pragma once

#include "models/date_time.h"
#include "models/practice_mode.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace simdjson::dom {
class element;
}

namespace keyquill {

namespace json {
class Where;
}

// One finished practice run or game.
struct PracticeRecord {
    QString id;
    DateTime date;
    PracticeMode mode = PracticeMode::keyboard;
    QString lessonID;
    QString lessonTitle;
    double speed = 0;    // characters (games: cleared words) per minute
    double accuracy = 0; // percent
    double duration = 0; // seconds
    int characters = 0;
    int errors = 0;
    std::optional<int> score; // games only

    // Throws json::JsonError on a missing or mistyped key, an unknown mode or a bad date.
    static PracticeRecord fromJson(simdjson::dom::element e, const json::Where& where);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const PracticeRecord&, const PracticeRecord&) = default;
};

// Reads a date string; throws json::JsonError when it cannot be parsed.
DateTime dateFromJson(simdjson::dom::element e, const json::Where& where);

// The JSON form shared by articles and writing entries: five strings in this order.
nlohmann::ordered_json datedTextJson(const QString& id, const QString& title, const QString& text,
                                     const DateTime& createdAt, const DateTime& updatedAt);

} // namespace keyquill
