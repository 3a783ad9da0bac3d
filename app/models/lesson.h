#pragma once

#include "models/practice_mode.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace simdjson::dom {
class element;
}

namespace keyquill {

namespace json {
class Where;
}

// One position of a lesson text.
struct PracticeUnit {
    QString c;                  // what is shown; "\n" for a line break
    std::optional<QString> req; // the keys to type; none = passed over automatically
    std::optional<QString> py;  // pinyin shown above a Chinese character
    bool nl = false;            // a line-break unit

    // Throws json::JsonError on a missing or mistyped key.
    static PracticeUnit fromJson(simdjson::dom::element e, const json::Where& where);
    friend bool operator==(const PracticeUnit&, const PracticeUnit&) = default;
};

// One display line of a lesson: a contiguous run of the lesson's units, line breaks excluded.
struct LessonLine {
    int index = 0;
    std::span<const PracticeUnit> units;
    int firstUnit = 0;
};

// Where the units of lessons read from a kept JSON source come from when they are first asked
// for. `item` is the number the source gave the lesson; the units were checked when the lesson
// was read, so building them cannot fail. Called at most once per lesson, from any thread.
class UnitSource {
public:
    virtual ~UnitSource() = default;
    virtual std::vector<PracticeUnit> units(int item) const = 0;
};
using UnitSourcePtr = std::shared_ptr<const UnitSource>;

// A lesson's units still to be built: item `item` of `source`.
struct LazyUnits {
    UnitSourcePtr source;
    int item = 0;
};

// One lesson. A cheap handle to immutable shared data: copies share the units and lines.
// Units read from a kept source are built on the first call of units() or lines(), once for
// all copies and safely from any thread.
class LessonData {
public:
    LessonData(QString id, PracticeMode mode, QString title, QString subtitle, int difficulty,
               QString text, std::vector<PracticeUnit> units);
    // A lesson whose `characterCount` units come from `units` when first asked for.
    LessonData(QString id, PracticeMode mode, QString title, QString subtitle, int difficulty,
               QString text, int characterCount, LazyUnits units);

    // With `lazy`, the units are only checked here (failing as unitsFromJson would) and built
    // from the source on first use; without it they are built now.
    static LessonData fromJson(simdjson::dom::element e, const json::Where& where,
                               std::optional<LazyUnits> lazy = std::nullopt);

    const QString& id() const { return d_->id; }
    PracticeMode mode() const { return d_->mode; }
    const QString& title() const { return d_->title; }
    const QString& subtitle() const { return d_->subtitle; }
    int difficulty() const { return d_->difficulty; }
    const QString& text() const { return d_->text; }
    const std::vector<PracticeUnit>& units() const { return built().units; }
    const std::vector<LessonLine>& lines() const { return built().lines; }

    // Units that need typing.
    int characterCount() const { return d_->characterCount; }
    // The text on one line.
    QString preview() const;

private:
    struct Built {
        std::vector<PracticeUnit> units;
        // Spans into `units`, which never moves once built.
        std::vector<LessonLine> lines;
    };
    struct Data {
        QString id;
        PracticeMode mode = PracticeMode::keyboard;
        QString title;
        QString subtitle;
        int difficulty = 0;
        QString text;
        int characterCount = 0;
        LazyUnits lazy; // no source: `built` was filled at construction
        mutable std::once_flag once;
        mutable Built built;
    };
    // A lesson's data without its units.
    static std::shared_ptr<Data> describe(QString id, PracticeMode mode, QString title,
                                          QString subtitle, int difficulty, QString text);
    const Built& built() const;
    static void build(Built& built, std::vector<PracticeUnit> units);

    std::shared_ptr<const Data> d_;
};

// Splits units into display lines: a line-break unit closes the current line (even an empty
// one); a trailing non-empty line is kept.
std::vector<LessonLine> buildLessonLines(std::span<const PracticeUnit> units);

std::vector<PracticeUnit> unitsFromJson(simdjson::dom::element e, const json::Where& where);
// Checks units as unitsFromJson reads them, with the same errors, without building them;
// returns how many need typing.
int checkUnitsJson(simdjson::dom::element e, const json::Where& where);

} // namespace keyquill
