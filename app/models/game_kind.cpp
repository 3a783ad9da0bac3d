/*
 * Supplies the texts, time limits and speed factors of the game kinds and speeds, and builds the
 * record id and title for a level. Kinds and speeds index constant tables by enumerator value,
 * with no range check.
 */
#include "models/game_kind.h"

namespace keyquill {

namespace {
struct KindInfo {
    const char16_t* title;
    const char16_t* subtitle;
    const char16_t* rules;
    double timeLimit; // 0: none
};
// Rows follow the order of GameKind. A new kind needs its row at the same position, or info would
// return another kind's row or read past the end.
constexpr KindInfo kindInfo[] = {
    {u"落字成词", u"击落下落的词语", u"拼完即消除，词语触底失去一颗心", 0},
    {u"极速冲浪", u"60 秒连续冲刺", u"每次只出现一个词，拼完立刻换下一个", 60},
    {u"打地鼠", u"敲掉冒头的词语", u"词语缩回洞里前敲掉它，漏掉扣一颗心", 60},
    {u"词块消消乐", u"90 秒消除词块", u"打完一屏词块才换新的一屏，连续命中加分", 90},
};
const KindInfo& info(GameKind kind) {
    return kindInfo[static_cast<int>(kind)];
}
} // namespace

QString gameKindTitle(GameKind kind) {
    return QString::fromUtf16(info(kind).title);
}
QString gameKindSubtitle(GameKind kind) {
    return QString::fromUtf16(info(kind).subtitle);
}
QString gameKindRules(GameKind kind) {
    return QString::fromUtf16(info(kind).rules);
}

std::optional<double> gameKindTimeLimit(GameKind kind) {
    const double limit = info(kind).timeLimit;
    return limit > 0 ? std::optional<double>(limit) : std::nullopt;
}

QString recordIDFor(GameKind kind, const GameLevel& level) {
    // Falling leaves out its kind name: level "a1" gives "game-a1" here and "game-mole-a1" for
    // mole.
    if (kind == GameKind::falling)
        return QStringLiteral("game-") + level.id;
    return QStringLiteral("game-") + gameKindName(kind) + u'-' + level.id;
}

QString recordTitleFor(const GameLevel& level, GameKind kind) {
    // Equal titles are written once, so the record title does not repeat itself.
    const QString levelPart = level.textbookTitle == level.title
                                  ? level.title
                                  : level.textbookTitle + QStringLiteral(" · ") + level.title;
    return gameKindTitle(kind) + QStringLiteral(" · ") + levelPart;
}

QString gameSpeedTitle(GameSpeed speed) {
    static constexpr const char16_t* titles[] = {u"慢速", u"标准", u"快速"};
    return QString::fromUtf16(titles[static_cast<int>(speed)]);
}

double gameSpeedMultiplier(GameSpeed speed) {
    // Same order as GameSpeed, like the titles above.
    static constexpr double multipliers[] = {0.72, 1.0, 1.36};
    return multipliers[static_cast<int>(speed)];
}

} // namespace keyquill
