#pragma once

#include "engine/game_base.h"
#include "models/game.h"
#include "ui/app_context.h"

#include <QWidget>

class QKeyEvent;

namespace keyquill {

class GameHeader;
class GameOverlay;
class GameSetupPanel;
class GameStage;
class KeyboardFocus;

// The page of one game kind: the set-up panel before a run (script, grade, term, level and
// speed, remembered in the settings), the header with the running figures, the board of its
// kind on the stage, and the paused and finished cards over it. Keys become the engine's
// `type` and `backspace`; Escape pauses and resumes. Every run that ends stores exactly one
// record, at the moment it ends; a run that is abandoned (restart, another level, leaving the
// page) stores none. The page makes its engine once and disposes of it when it goes.
class GameScreen final : public QWidget {
    Q_OBJECT
public:
    GameScreen(GameKind kind, const AppContext& context, QWidget* parent = nullptr);
    // `env` gives the engine its clock and randomness, and the board its clock (tests).
    GameScreen(GameKind kind, const AppContext& context, QWidget* parent, GameEnvironment env);
    ~GameScreen() override;

    GameKind kind() const { return kind_; }
    // None when the catalog holds no game level at all; the page then says so.
    GameEngineBase* game() const { return game_; }
    GameScript script() const { return script_; }
    const GameTextbook* selectedTextbook() const;
    bool recordSaved() const { return recordSaved_; }
    int focusToken() const { return focusToken_; }

    KeyboardFocus* keyboardFocus() const { return focus_; }
    GameHeader* header() const { return header_; }
    GameStage* stage() const { return stage_; }
    GameSetupPanel* setupPanel() const { return setup_; }
    // The overlay shown over the stage: set-up, paused or finished; none while playing.
    GameOverlay* overlay() const;

    // The page's key handler; answers whether the event was handled.
    bool handleKey(const QKeyEvent& event);

    void start();
    void togglePause();
    // Abandons the run and shows the set-up panel again ("重新选关").
    void leaveRun();
    void chooseLevel(const GameLevel& level);
    void selectScript(GameScript script);
    void selectGrade(int grade);
    void selectTerm(int term);
    void selectSpeed(GameSpeed speed);
    int bestFor(const GameLevel& level) const;
    // The level a script tab opens: the first level of the remembered textbook of that script,
    // else of the first textbook of the script that has levels; none if there is none.
    const GameLevel* rememberedLevel(GameScript script) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void engineChanged();
    void showState();
    void refreshSetup();
    void refocus();
    void goHome();
    double speedMultiplier() const;

    GameKind kind_;
    AppContext context_;
    GameEngineBase* game_ = nullptr;
    KeyboardFocus* focus_;
    GameHeader* header_ = nullptr;
    GameStage* stage_ = nullptr;
    GameSetupPanel* setup_ = nullptr;
    GameOverlay* setupOverlay_ = nullptr;
    GameOverlay* cardOverlay_ = nullptr;
    GameScript script_ = GameScript::english;
    QString textbookID_;
    bool recordSaved_ = false;
    int focusToken_ = 0;
    int shownState_ = -1;
};

// The engine of a kind for a level.
GameEngineBase* createGameEngine(GameKind kind, const GameLevel& level, GameEnvironment env,
                                 QObject* parent);

} // namespace keyquill
