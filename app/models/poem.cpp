/*
 * Builds poems from ready fields or from JSON. Both public constructors first make a chinese-mode
 * lesson and then delegate to the private one, which takes the lesson id and title back from that
 * lesson and adds the search text. Reading JSON ends in one of these constructors, with the units
 * either built at once or left to a source.
 */
#include "models/poem.h"

#include "base/json_read.h"

#include <QStringBuilder>

namespace keyquill {

// The meta line and the search text are made for every poem of the library at start: each is
// built at once, without the strings of each step between.
QString PoemData::metaLine(const QString& dynasty, const QString& author) {
    return dynasty % QStringLiteral(" · ") % author;
}

// The braced list is evaluated from left to right, so the lesson's id and title are copied out
// before the lesson itself is moved in last.
PoemData::PoemData(QString id, QString author, QString dynasty, QString form, QStringList lines,
                   LessonData lesson) {
    const QString& title = lesson.title();
    // Must come before the moves below, which empty these strings. The declared type QString makes
    // the concatenation happen here; with auto the builder would keep a reference to the temporary
    // from join. Lines "ab" and "cd" become "abcd", so "bc" is found across the line break.
    QString search =
        title % u' ' % author % u' ' % dynasty % u' ' % form % u' ' % lines.join(QString());
    d_ = std::make_shared<const Data>(Data{std::move(id), lesson.id(), title, std::move(author),
                                           std::move(dynasty), std::move(form), std::move(lines),
                                           std::move(search), std::move(lesson)});
}

// The author and dynasty are copied, not moved, because metaLine reads them too and the order in
// which arguments are evaluated is not fixed.
PoemData::PoemData(QString id, QString lessonID, QString title, QString author, QString dynasty,
                   QString form, int difficulty, QStringList lines, QString text,
                   std::vector<PracticeUnit> units)
    : PoemData(std::move(id), author, dynasty, std::move(form), std::move(lines),
               LessonData(std::move(lessonID), PracticeMode::chinese, std::move(title),
                          metaLine(dynasty, author), difficulty, std::move(text),
                          std::move(units))) {}

PoemData::PoemData(QString id, QString lessonID, QString title, QString author, QString dynasty,
                   QString form, int difficulty, QStringList lines, QString text,
                   int characterCount, LazyUnits units)
    : PoemData(std::move(id), author, dynasty, std::move(form), std::move(lines),
               LessonData(std::move(lessonID), PracticeMode::chinese, std::move(title),
                          metaLine(dynasty, author), difficulty, std::move(text), characterCount,
                          std::move(units))) {}

// With a source, checkUnitsJson supplies the character count, so it is known while the units are
// still unbuilt.
PoemData PoemData::fromJson(simdjson::dom::element e, const json::Where& where,
                            std::optional<LazyUnits> lazy) {
    const json::ObjectReader r(e, where);
    QStringList lines;
    const json::Where linesWhere = where.key("lines");
    qsizetype i = 0;
    for (auto item : r.array("lines"))
        lines.append(json::asString(item, linesWhere.at(i++)));
    // Both forms read the keys in one call, in the same order (see LessonData::fromJson).
    if (lazy)
        return PoemData(r.string("id"), r.string("lessonID"), r.string("title"), r.string("author"),
                        r.string("dynasty"), r.string("form"),
                        static_cast<int>(r.integer("difficulty")), std::move(lines),
                        r.string("text"), checkUnitsJson(r.required("units"), where.key("units")),
                        std::move(*lazy));
    return PoemData(r.string("id"), r.string("lessonID"), r.string("title"), r.string("author"),
                    r.string("dynasty"), r.string("form"),
                    static_cast<int>(r.integer("difficulty")), std::move(lines), r.string("text"),
                    unitsFromJson(r.required("units"), where.key("units")));
}

} // namespace keyquill
