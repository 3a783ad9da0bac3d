#pragma once

#include "models/practice_mode.h"

#include <QString>

#include <memory>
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

// One lesson. A cheap handle to immutable shared data: copies share the units and lines.
class LessonData {
public:
    LessonData(QString id, PracticeMode mode, QString title, QString subtitle, int difficulty,
               QString text, std::vector<PracticeUnit> units);

    static LessonData fromJson(simdjson::dom::element e, const json::Where& where);

    const QString& id() const { return d_->id; }
    PracticeMode mode() const { return d_->mode; }
    const QString& title() const { return d_->title; }
    const QString& subtitle() const { return d_->subtitle; }
    int difficulty() const { return d_->difficulty; }
    const QString& text() const { return d_->text; }
    const std::vector<PracticeUnit>& units() const { return d_->units; }
    const std::vector<LessonLine>& lines() const { return d_->lines; }

    // Units that need typing.
    int characterCount() const { return d_->characterCount; }
    // The text on one line.
    QString preview() const;

private:
    struct Data {
        QString id;
        PracticeMode mode;
        QString title;
        QString subtitle;
        int difficulty;
        QString text;
        std::vector<PracticeUnit> units;
        std::vector<LessonLine> lines;
        int characterCount = 0;
    };
    std::shared_ptr<const Data> d_;
};

// Splits units into display lines: a line-break unit closes the current line (even an empty
// one); a trailing non-empty line is kept.
std::vector<LessonLine> buildLessonLines(std::span<const PracticeUnit> units);

std::vector<PracticeUnit> unitsFromJson(simdjson::dom::element e, const json::Where& where);

} // namespace keyquill
