#pragma once

#include "models/lesson.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace keyquill {

// One poem of the poem library. A cheap handle to immutable shared data.
class PoemData {
public:
    PoemData(QString id, QString lessonID, QString title, QString author, QString dynasty,
             QString form, int difficulty, QStringList lines, QString text,
             std::vector<PracticeUnit> units);
    // A poem whose `characterCount` units come from `units` when first asked for.
    PoemData(QString id, QString lessonID, QString title, QString author, QString dynasty,
             QString form, int difficulty, QStringList lines, QString text, int characterCount,
             LazyUnits units);

    // With `lazy`, the units are only checked here and built from the source on first use
    // (see LessonData::fromJson).
    static PoemData fromJson(simdjson::dom::element e, const json::Where& where,
                             std::optional<LazyUnits> lazy = std::nullopt);

    const QString& id() const { return d_->id; }
    const QString& lessonID() const { return d_->lessonID; }
    const QString& title() const { return d_->title; }
    const QString& author() const { return d_->author; }
    const QString& dynasty() const { return d_->dynasty; }
    const QString& form() const { return d_->form; }
    int difficulty() const { return d_->lesson.difficulty(); }
    const QStringList& lines() const { return d_->lines; }
    const QString& text() const { return d_->lesson.text(); }
    const std::vector<PracticeUnit>& units() const { return d_->lesson.units(); }

    // dynasty + " · " + author
    const QString& meta() const { return d_->lesson.subtitle(); }
    QString preview() const { return d_->lines.isEmpty() ? QString() : d_->lines.first(); }
    int characterCount() const { return d_->lesson.characterCount(); }
    // Title, author, dynasty and form joined by spaces, a space, then all lines run together.
    const QString& searchText() const { return d_->searchText; }
    // The poem as a chinese-mode lesson under its lessonID; shares the poem's units.
    const LessonData& asLesson() const { return d_->lesson; }

private:
    // `lesson` holds the lesson id, the title and the meta line.
    PoemData(QString id, QString author, QString dynasty, QString form, QStringList lines,
             LessonData lesson);
    static QString metaLine(const QString& dynasty, const QString& author);

    struct Data {
        QString id, lessonID, title, author, dynasty, form;
        QStringList lines;
        QString searchText;
        LessonData lesson;
    };
    std::shared_ptr<const Data> d_;
};

} // namespace keyquill
