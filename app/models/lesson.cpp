/*
 * Reads lessons from JSON, splits their units into display lines and holds the result in shared
 * data. A lesson either gets its units at construction or only has them checked and counted,
 * keeping a source to build them from later. Both ways end in build(), and units() and lines()
 * reach the result through built(), which runs a pending build once for all copies. The checking
 * functions must accept and reject the same input as the reading ones, since the later build
 * relies on it.
 */
#include "models/lesson.h"

#include "base/json_read.h"
#include "models/text_util.h"

#include <algorithm>

namespace keyquill {

PracticeUnit PracticeUnit::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    // Braced initialisers run left to right, so the keys are read as c, req, py, nl;
    // checkUnitsJson repeats this order.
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

namespace {

// Whether `e` is a string; otherwise fails as reading one would.
void checkString(simdjson::dom::element e, const json::Where& where) {
    if (!e.is_string())
        (void)json::asString(e, where);
}

// Whether the optional key holds a string when present and not null; returns whether it does.
bool checkOptionalString(const json::ObjectReader& r, const char* key) {
    const auto e = r.find(key);
    if (!e || e->is_null())
        return false;
    checkString(*e, r.where().key(key));
    return true;
}

} // namespace

int checkUnitsJson(simdjson::dom::element e, const json::Where& where) {
    const auto array = json::asArray(e, where);
    int typed = 0;
    qsizetype i = 0;
    for (auto item : array) {
        // The order of the checks is that of PracticeUnit::fromJson, so the first fault found
        // is the one it would report.
        const json::Where at = where.at(i++);
        const json::ObjectReader r(item, at);
        checkString(r.required("c"), at.key("c"));
        // Adds one for each unit with a req string, even an empty one. In the lazy form this total
        // becomes characterCount, which the assertion in built() compares with the units built
        // later.
        typed += checkOptionalString(r, "req");
        (void)checkOptionalString(r, "py");
        (void)r.optionalBool("nl");
    }
    return typed;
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

// Returns non-const data so that the constructors can finish filling it before d_ makes it const.
std::shared_ptr<LessonData::Data> LessonData::describe(QString id, PracticeMode mode, QString title,
                                                       QString subtitle, int difficulty,
                                                       QString text) {
    auto d = std::make_shared<Data>();
    d->id = std::move(id);
    d->mode = mode;
    d->title = std::move(title);
    d->subtitle = std::move(subtitle);
    d->difficulty = difficulty;
    d->text = std::move(text);
    return d;
}

LessonData::LessonData(QString id, PracticeMode mode, QString title, QString subtitle,
                       int difficulty, QString text, std::vector<PracticeUnit> units) {
    auto d = describe(std::move(id), mode, std::move(title), std::move(subtitle), difficulty,
                      std::move(text));
    // Counted before the units are moved away below.
    for (const auto& u : units)
        d->characterCount += u.req.has_value();
    build(d->built, std::move(units));
    d_ = std::move(d);
}

LessonData::LessonData(QString id, PracticeMode mode, QString title, QString subtitle,
                       int difficulty, QString text, int characterCount, LazyUnits units) {
    auto d = describe(std::move(id), mode, std::move(title), std::move(subtitle), difficulty,
                      std::move(text));
    d->characterCount = characterCount;
    // A non-null source is what tells built() that the units are still pending.
    d->lazy = std::move(units);
    d_ = std::move(d);
}

void LessonData::build(Built& built, std::vector<PracticeUnit> units) {
    // The units must reach their final place before the lines are cut, because the lines hold
    // spans into that vector. Data stays behind its shared pointer, so copying or moving a
    // LessonData does not disturb them.
    built.units = std::move(units);
    built.lines = buildLessonLines(built.units);
}

const LessonData::Built& LessonData::built() const {
    if (d_->lazy.source) {
        // Threads arriving during the build wait here and then see the finished result. If the
        // source throws, the flag stays unset and the next call tries again.
        std::call_once(d_->once, [d = d_.get()] {
            build(d->built, d->lazy.source->units(d->lazy.item));
            Q_ASSERT(std::count_if(d->built.units.begin(), d->built.units.end(),
                                   [](const PracticeUnit& u) { return u.req.has_value(); }) ==
                     d->characterCount);
        });
    }
    return d_->built;
}

LessonData LessonData::fromJson(simdjson::dom::element e, const json::Where& where,
                                std::optional<LazyUnits> lazy) {
    const json::ObjectReader r(e, where);
    const QString modeName = r.string("mode");
    // The mode is resolved first because the constructors take the enum value, so an unknown name
    // is reported before faults in the other keys.
    const auto mode = practiceModeFromName(modeName);
    if (!mode)
        json::fail(where.key("mode"), QStringLiteral("unknown mode \"%1\"").arg(modeName));
    // Both forms read the keys in one call, in the same order, so that a lesson with several
    // faults reports the same one whether its units are built now or later.
    if (lazy)
        return LessonData(r.string("id"), *mode, r.string("title"), r.string("subtitle"),
                          static_cast<int>(r.integer("difficulty")), r.string("text"),
                          checkUnitsJson(r.required("units"), where.key("units")),
                          std::move(*lazy));
    return LessonData(r.string("id"), *mode, r.string("title"), r.string("subtitle"),
                      static_cast<int>(r.integer("difficulty")), r.string("text"),
                      unitsFromJson(r.required("units"), where.key("units")));
}

QString LessonData::preview() const {
    return joinLines(d_->text);
}

} // namespace keyquill
