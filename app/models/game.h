#pragma once

#include "models/enum_names.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace simdjson::dom {
class element;
}

namespace keyquill {

namespace json {
class Where;
}

enum class GameScript { english, chinese };

enum class GameKind { falling, speed, mole, tiles };
inline constexpr std::array<const char16_t*, 4> gameKindNames = {u"falling", u"speed", u"mole",
                                                                 u"tiles"};
inline QString gameKindName(GameKind k) {
    return enumName(gameKindNames, k).toString();
}
// Unknown names read as falling.
inline GameKind gameKindFromName(QStringView name) {
    return enumFromName(gameKindNames, name, GameKind::falling);
}

enum class GameSpeed { relaxed, standard, fast };
inline constexpr std::array<const char16_t*, 3> gameSpeedNames = {u"relaxed", u"standard", u"fast"};
inline QString gameSpeedName(GameSpeed s) {
    return enumName(gameSpeedNames, s).toString();
}
// Unknown names read as standard.
inline GameSpeed gameSpeedFromName(QStringView name) {
    return enumFromName(gameSpeedNames, name, GameSpeed::standard);
}

QString gameScriptName(GameScript script);
std::optional<GameScript> gameScriptFromName(QStringView name);

struct GameWord {
    QString text;          // a Chinese or an English word
    QString pinyin;        // the keys to type
    QString displayPinyin; // the pinyin shown, with tone marks
    bool isChinese = false;

    static GameWord fromJson(simdjson::dom::element e, const json::Where& where);
};

struct GameLevel {
    QString id, title, subtitle, textbookID, textbookTitle;
    GameScript script = GameScript::english;
    std::vector<GameWord> words;
    double speedScale = 1.0;
    double spawnScale = 1.0;

    static GameLevel fromJson(simdjson::dom::element e, const json::Where& where);
};

using GameLevelPtr = std::shared_ptr<const GameLevel>;

struct GameTextbook {
    QString id, title;
    int grade = 0; // 0 = no school grade
    int term = 0;  // 1 first term, 2 second term, 0 none
    GameScript script = GameScript::english;
    std::vector<GameLevelPtr> levels;

    // Level ids that no level has are dropped.
    static GameTextbook fromJson(simdjson::dom::element e, const json::Where& where,
                                 const QHash<QString, GameLevelPtr>& levelsById);
};

} // namespace keyquill
