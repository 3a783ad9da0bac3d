#pragma once

#include "models/game.h"

#include <QString>

#include <optional>

namespace keyquill {

// Presentation and rules of the game kinds and speeds.

inline constexpr std::array<GameKind, 4> allGameKinds = {GameKind::falling, GameKind::speed,
                                                         GameKind::mole, GameKind::tiles};
inline constexpr std::array<GameSpeed, 3> allGameSpeeds = {GameSpeed::relaxed, GameSpeed::standard,
                                                           GameSpeed::fast};

QString gameKindTitle(GameKind kind);    // "落字成词", ...
QString gameKindSubtitle(GameKind kind); // "击落下落的词语", ...
QString gameKindRules(GameKind kind);    // one line of rules for the set-up panel
// Seconds of game time a run lasts; none for the falling game, which ends with its words.
std::optional<double> gameKindTimeLimit(GameKind kind);
// "game-<level id>" for the falling game, "game-<kind name>-<level id>" for the others.
QString recordIDFor(GameKind kind, const GameLevel& level);
// "<kind title> · <level title>", with the textbook title before the level's when they differ.
QString recordTitleFor(const GameLevel& level, GameKind kind);

QString gameSpeedTitle(GameSpeed speed);     // "慢速", "标准", "快速"
double gameSpeedMultiplier(GameSpeed speed); // 0.72, 1.0, 1.36

} // namespace keyquill
