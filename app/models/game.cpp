/*
 * Reads game words, levels and textbooks from JSON and maps the script to its stored name. Levels
 * have to be read before textbooks: a textbook lists only level ids and takes shared pointers from
 * the map it is given, so books naming the same id share one level.
 */
#include "models/game.h"

#include "base/json_read.h"

#include <cmath>

namespace keyquill {

QString gameScriptName(GameScript script) {
    return script == GameScript::english ? QStringLiteral("english") : QStringLiteral("chinese");
}

std::optional<GameScript> gameScriptFromName(QStringView name) {
    if (name == u"english")
        return GameScript::english;
    if (name == u"chinese")
        return GameScript::chinese;
    // There is no fallback as for the other game enumerations; readScript reports an unknown name
    // as an error at its field.
    return std::nullopt;
}

namespace {
GameScript readScript(const json::ObjectReader& r) {
    const QString name = r.string("script");
    const auto script = gameScriptFromName(name);
    if (!script)
        json::fail(r.where().key("script"), QStringLiteral("unknown script \"%1\"").arg(name));
    return *script;
}
} // namespace

GameWord GameWord::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    return GameWord{r.string("text"), r.string("pinyin"), r.string("displayPinyin"),
                    r.boolean("isChinese")};
}

GameLevel GameLevel::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    // Initialised by position; the empty braces hold the place of words, which is filled below.
    GameLevel level{r.string("id"),
                    r.string("title"),
                    r.string("subtitle"),
                    r.string("textbookID"),
                    r.string("textbookTitle"),
                    readScript(r),
                    {},
                    r.number("speedScale"),
                    r.number("spawnScale")};
    const json::Where wordsWhere = where.key("words");
    const auto words = r.array("words");
    level.words.reserve(words.size());
    qsizetype i = 0;
    for (auto item : words)
        level.words.push_back(GameWord::fromJson(item, wordsWhere.at(i++)));
    return level;
}

GameTextbook GameTextbook::fromJson(simdjson::dom::element e, const json::Where& where,
                                    const QHash<QString, GameLevelPtr>& levelsById) {
    const json::ObjectReader r(e, where);
    GameTextbook book;
    book.id = r.string("id");
    book.title = r.string("title");
    r.string("shortTitle"); // checked, not kept
    book.grade = static_cast<int>(r.integer("grade"));
    book.script = readScript(r);
    // A stored term wins over the title. Without one, grade 0 gives 0, a title ending in 上册 gives
    // 1 and one ending in 下册 gives 2; any other title keeps the default 0.
    if (const auto term = r.optionalNumber("term")) {
        // A fraction is cut to its whole part; a number no int holds is a broken file.
        if (!(std::abs(*term) < 2147483648.0))
            json::fail(where.key("term"), QStringLiteral("integer out of range"));
        book.term = static_cast<int>(std::trunc(*term));
    } else if (book.grade == 0) {
        book.term = 0;
    } else if (book.title.endsWith(u"上册")) {
        book.term = 1;
    } else if (book.title.endsWith(u"下册")) {
        book.term = 2;
    }
    const json::Where idsWhere = where.key("levelIDs");
    qsizetype i = 0;
    for (auto item : r.array("levelIDs")) {
        const QString id = json::asString(item, idsWhere.at(i++));
        // Levels keep the order of levelIDs, and an id listed twice is added twice.
        if (const auto it = levelsById.constFind(id); it != levelsById.constEnd())
            book.levels.push_back(*it);
    }
    return book;
}

} // namespace keyquill
