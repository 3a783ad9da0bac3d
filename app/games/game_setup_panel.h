#pragma once

#include "models/game.h"

#include <QMargins>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace keyquill {

class Catalog;
class ChoiceChip;
class LevelCard;
class PrimaryButton;
class ResponsiveGrid;
class RulesLine;
class ScriptTab;
class ScriptTabs;
class SetupHeading;
class SetupRow;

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
//
// Size: the widget is the card plus `shadowMargins()` around it for the card's shadow, so a
// card of the available width − 16 fills the available width exactly. After `setCardWidth`
// and after every `setChoices` the widget has a fixed size, its height following its width
// and content; a scroll area can hold it as it is.
//
// `setChoices` keeps the widgets it can: the grade chips while the script's grades are the
// same, the term chips while the grade's textbooks are the same, the level cards while the
// textbook is the same; it only marks the chosen ones again and reads the best scores. What it
// replaces it deletes later, so an action may call it from inside a tap on the widget tapped.
class GameSetupPanel final : public QWidget {
    Q_OBJECT
public:
    GameSetupPanel(const Catalog& catalog, GameSetupActions actions, QWidget* parent = nullptr);

    void setChoices(const GameSetupChoices& choices);
    // The card's width; the game screen passes the available width − 16, clamped to 320..860.
    void setCardWidth(int width);
    int cardWidth() const { return cardWidth_; }
    // The card inside the widget.
    QRect cardRect() const;
    static QMargins shadowMargins();

    // "综合" for 0, "一年级" … "六年级", else the number and "年级".
    static QString gradeLabel(int grade);
    // "上册" for 1, "下册" for 2, "综合" for anything else.
    static QString termLabel(int term);
    // The kind's rules, how to type the script's words, and " · Esc 暂停".
    static QString rulesText(GameKind kind, GameScript script);

    // What is on the card, for tests and screenshots.
    SetupHeading* heading() const { return heading_; }
    ScriptTab* scriptTab(GameScript script) const;
    SetupRow* gradeRow() const { return gradeRow_; }
    SetupRow* termRow() const { return termRow_; }
    SetupRow* speedRow() const { return speedRow_; }
    const std::vector<ChoiceChip*>& gradeChips() const { return gradeChips_; }
    const std::vector<ChoiceChip*>& termChips() const { return termChips_; }
    const std::array<ChoiceChip*, 3>& speedChips() const { return speedChips_; }
    const std::vector<LevelCard*>& levelCards() const { return levelCards_; }
    ResponsiveGrid* levelGrid() const { return levelGrid_; }
    RulesLine* rulesLine() const { return rules_; }
    PrimaryButton* startButton() const { return start_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateGrades(const GameSetupChoices& choices);
    void updateTerms(const GameSetupChoices& choices);
    void updateLevels(const GameSetupChoices& choices);
    int bestOf(const GameSetupChoices& choices, const GameLevel& level) const;
    // Fixes the widget's size to the card's width and the height its content needs.
    // Sizes the card for its width and places what is in it. Unless `always`, only when the
    // card's size changes: placing the rows asks for another layout pass, which must not lead
    // back here for ever.
    void refit(bool always = true);

    const Catalog& catalog_;
    GameSetupActions actions_;
    int cardWidth_ = 0;

    QVBoxLayout* column_;
    SetupHeading* heading_;
    ScriptTabs* tabs_;
    SetupRow* gradeRow_;
    SetupRow* termRow_;
    SetupRow* speedRow_;
    RulesLine* rules_;
    PrimaryButton* start_;
    ResponsiveGrid* levelGrid_ = nullptr;

    // What the chips and cards were built for.
    std::vector<int> grades_;
    std::vector<const GameTextbook*> terms_;
    const GameTextbook* levelsOf_ = nullptr;
    bool built_ = false;

    std::vector<ChoiceChip*> gradeChips_;
    std::vector<ChoiceChip*> termChips_;
    std::array<ChoiceChip*, 3> speedChips_{};
    std::vector<LevelCard*> levelCards_;
};

} // namespace keyquill
