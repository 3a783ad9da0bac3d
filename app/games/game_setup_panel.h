#pragma once

#include "models/game.h"

#include <QWidget>

#include <functional>

namespace keyquill {

class Catalog;

// What the set-up panel shows: the page's kind, the chosen script, textbook and level, the
// speed, and the best stored score of any level of this kind.
struct GameSetupChoices {
    GameKind kind = GameKind::falling;
    GameScript script = GameScript::english;
    const GameTextbook* textbook = nullptr; // the selected textbook
    const GameLevel* level = nullptr;       // the engine's current level
    GameSpeed speed = GameSpeed::standard;
    std::function<int(const GameLevel&)> bestFor;
};

// What the panel reports: taps on its tabs, chips, level cards and the start button.
struct GameSetupActions {
    std::function<void(GameScript)> selectScript;
    std::function<void(int grade)> selectGrade;
    std::function<void(int term)> selectTerm;
    std::function<void(const GameLevel&)> chooseLevel;
    std::function<void(GameSpeed)> selectSpeed;
    std::function<void()> start;
};

// The dark card over the board before a run: script tabs, the grade, term and speed rows, the
// level cards in a responsive grid with their best scores, the rules line and the start
// button. It keeps no state of its own: `setChoices` shows what it is given, and every tap goes
// to the actions, which change the choice and call `setChoices` again.
class GameSetupPanel final : public QWidget {
    Q_OBJECT
public:
    GameSetupPanel(const Catalog& catalog, GameSetupActions actions, QWidget* parent = nullptr);

    void setChoices(const GameSetupChoices& choices);
    // The card's width; the game screen passes the available width − 16, clamped to 320..860.
    void setCardWidth(int width);

    // "综合" for 0, "一年级" … "六年级", else the number and "年级".
    static QString gradeLabel(int grade);
    // "上册" for 1, "下册" for 2, "综合" for anything else.
    static QString termLabel(int term);
};

} // namespace keyquill
