#include "models/lesson.h"

#include "base/json_read.h"
#include "models/text_util.h"

namespace keyquill {

PracticeUnit PracticeUnit::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    return PracticeUnit{.c = r.string("c"),
                        .req = r.optionalString("req"),
                        .py = r.optionalString("py"),
                        .nl = r.optionalBool("nl").value_or(false)};
}

std::vector<PracticeUnit> unitsFromJson(simdjson::dom::element e, const json::Where& where) {
    const auto array = json::asArray(e, where);
    std::vector<PracticeUnit> units;
    units.reserve(array.size());
    qsizetype i = 0;
    for (auto item : array)
        units.push_back(PracticeUnit::fromJson(item, where.at(i++)));
    return units;
}

std::vector<LessonLine> buildLessonLines(std::span<const PracticeUnit> units) {
    std::vector<LessonLine> lines;
    int first = 0;
    const int n = static_cast<int>(units.size());
    for (int i = 0; i < n; ++i) {
        if (!units[i].nl)
            continue;
        lines.push_back({static_cast<int>(lines.size()), units.subspan(first, i - first), first});
        first = i + 1;
    }
    if (first < n)
        lines.push_back({static_cast<int>(lines.size()), units.subspan(first), first});
    return lines;
}

LessonData::LessonData(QString id, PracticeMode mode, QString title, QString subtitle,
                       int difficulty, QString text, std::vector<PracticeUnit> units) {
    auto d = std::make_shared<Data>(Data{std::move(id),
                                         mode,
                                         std::move(title),
                                         std::move(subtitle),
                                         difficulty,
                                         std::move(text),
                                         std::move(units),
                                         {},
                                         0});
    // The spans of the lines point into the shared vector, which never moves again.
    d->lines = buildLessonLines(d->units);
    for (const auto& u : d->units)
        d->characterCount += u.req.has_value();
    d_ = std::move(d);
}

LessonData LessonData::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    const QString modeName = r.string("mode");
    const auto mode = practiceModeFromName(modeName);
    if (!mode)
        json::fail(where.key("mode"), QStringLiteral("unknown mode \"%1\"").arg(modeName));
    return LessonData(r.string("id"), *mode, r.string("title"), r.string("subtitle"),
                      static_cast<int>(r.integer("difficulty")), r.string("text"),
                      unitsFromJson(r.required("units"), where.key("units")));
}

QString LessonData::preview() const {
    return joinLines(d_->text);
}

} // namespace keyquill
