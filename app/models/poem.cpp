#include "models/poem.h"

#include "base/json_read.h"

namespace keyquill {

PoemData::PoemData(QString id, QString lessonID, QString title, QString author, QString dynasty,
                   QString form, int difficulty, QStringList lines, QString text,
                   std::vector<PracticeUnit> units) {
    QString meta = dynasty + QStringLiteral(" · ") + author;
    QString search =
        title + u' ' + author + u' ' + dynasty + u' ' + form + u' ' + lines.join(QString());
    LessonData lesson(lessonID, PracticeMode::chinese, title, std::move(meta), difficulty,
                      std::move(text), std::move(units));
    d_ = std::make_shared<const Data>(Data{std::move(id), std::move(lessonID), std::move(title),
                                           std::move(author), std::move(dynasty), std::move(form),
                                           std::move(lines), std::move(search), std::move(lesson)});
}

PoemData PoemData::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    QStringList lines;
    const json::Where linesWhere = where.key("lines");
    qsizetype i = 0;
    for (auto item : r.array("lines"))
        lines.append(json::asString(item, linesWhere.at(i++)));
    return PoemData(r.string("id"), r.string("lessonID"), r.string("title"), r.string("author"),
                    r.string("dynasty"), r.string("form"),
                    static_cast<int>(r.integer("difficulty")), std::move(lines), r.string("text"),
                    unitsFromJson(r.required("units"), where.key("units")));
}

} // namespace keyquill
