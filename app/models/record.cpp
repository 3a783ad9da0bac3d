/*
 * Turns practice records into JSON and back, and holds the date reader and the writer for dated
 * texts. Reading goes through simdjson and stops with an exception at the first bad value, naming
 * its place; writing builds an nlohmann object under the same keys.
 */
#include "models/record.h"

#include "base/json_read.h"

#include <nlohmann/json.hpp>

namespace keyquill {

namespace {
std::string utf8(const QString& s) {
    return s.toStdString();
}
} // namespace

// Text of the wrong type and text that is no date fail separately, the second quoting what was
// found.
DateTime dateFromJson(simdjson::dom::element e, const json::Where& where) {
    std::string_view text;
    if (e.get_string().get(text) != simdjson::SUCCESS)
        json::asString(e, where); // names the type found instead
    const auto date = DateTime::parse(text);
    if (!date)
        json::fail(where, QStringLiteral("not a date: \"%1\"").arg(json::toQString(text)));
    return *date;
}

// An ordered_json keeps keys in the order of insertion, so the order of these assignments is the
// order in the output.
nlohmann::ordered_json datedTextJson(const QString& id, const QString& title, const QString& text,
                                     const DateTime& createdAt, const DateTime& updatedAt) {
    nlohmann::ordered_json j;
    j["id"] = utf8(id);
    j["title"] = utf8(title);
    j["text"] = utf8(text);
    j["createdAt"] = utf8(createdAt.toIsoString());
    j["updatedAt"] = utf8(updatedAt.toIsoString());
    return j;
}

PracticeRecord PracticeRecord::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    PracticeRecord rec;
    rec.id = r.string("id");
    rec.date = dateFromJson(r.required("date"), where.key("date"));
    const QString modeName = r.string("mode");
    const auto mode = practiceModeFromName(modeName);
    if (!mode)
        json::fail(where.key("mode"), QStringLiteral("unknown mode \"%1\"").arg(modeName));
    rec.mode = *mode;
    // Many records share a lesson: its id and title are kept once.
    rec.lessonID = r.sharedString("lessonID");
    rec.lessonTitle = r.sharedString("lessonTitle");
    rec.speed = r.number("speed");
    rec.accuracy = r.number("accuracy");
    rec.duration = r.number("duration");
    // JSON integers arrive with 64 bits. A value such as 3000000000 is above the int maximum of
    // 2147483647 and is refused here instead of being changed by the cast.
    const auto toInt = [&](qint64 v, const char* key) {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            json::fail(where.key(key), QStringLiteral("integer out of range"));
        return static_cast<int>(v);
    };
    rec.characters = toInt(r.integer("characters"), "characters");
    rec.errors = toInt(r.integer("errors"), "errors");
    // Tests whether a score is present, not its value, so a score of 0 is kept.
    if (const auto score = r.optionalInteger("score"))
        rec.score = toInt(*score, "score");
    return rec;
}

nlohmann::ordered_json PracticeRecord::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = utf8(id);
    j["date"] = utf8(date.toIsoString());
    j["mode"] = utf8(practiceModeName(mode));
    j["lessonID"] = utf8(lessonID);
    j["lessonTitle"] = utf8(lessonTitle);
    j["speed"] = speed;
    j["accuracy"] = accuracy;
    j["duration"] = duration;
    j["characters"] = characters;
    j["errors"] = errors;
    // The key is written even without a score, as null. Both branches are wrapped because the
    // conditional needs one common type.
    j["score"] = score ? nlohmann::ordered_json(*score) : nlohmann::ordered_json(nullptr);
    return j;
}

} // namespace keyquill
