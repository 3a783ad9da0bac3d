/*
 * Runs the page of one game kind and joins the engine, the header, the stage and the overlays.
 * Keys and buttons call the engine; its `changed` signal comes back through `engineChanged`, which
 * stores a finished run, updates the header and lets `showState` swap the overlays. The engine's
 * state thus decides what is on screen, and the click handlers do not touch the cards themselves.
 * Level choices meet in `chooseLevel`, which keeps engine, header, store and set-up panel in step.
 * Without a playable level the page holds one sentence and `game_` stays null, which the entry
 * points check.
 */
#include "games/game_screen.h"

#include "data/catalog.h"
#include "engine/game_engine.h"
#include "engine/mole_engine.h"
#include "engine/speed_run_engine.h"
#include "engine/tile_engine.h"
#include "games/game_boards.h"
#include "games/game_header.h"
#include "games/game_overlay.h"
#include "games/game_setup_panel.h"
#include "models/game_kind.h"
#include "services/typing_keys.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/keyboard_focus.h"
#include "ui/page_column.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace keyquill {

// The parent passed in is meant to own the new engine, so callers do not delete it. The
// environment is moved into the one engine that is made; a kind outside the enum gives null.
GameEngineBase* createGameEngine(GameKind kind, const GameLevel& level, GameEnvironment env,
                                 QObject* parent) {
    switch (kind) {
    case GameKind::falling:
        return new GameEngine(level, std::move(env), parent);
    case GameKind::speed:
        return new SpeedRunEngine(level, std::move(env), parent);
    case GameKind::mole:
        return new MoleEngine(level, std::move(env), parent);
    case GameKind::tiles:
        return new TileEngine(level, std::move(env), parent);
    }
    return nullptr;
}

namespace {

// The level a visit starts on: the remembered one, else the first level of the first English
// textbook, else any level at all; none when the catalog has no level.
const GameLevel* firstLevel(const Catalog& catalog, const QString& rememberedID) {
    if (const GameLevel* level = catalog.level(rememberedID))
        return level;
    for (const GameTextbook& book : catalog.englishTextbooks())
        if (!book.levels.empty())
            return book.levels.front().get();
    return catalog.levels().empty() ? nullptr : catalog.levels().front().get();
}

} // namespace

GameScreen::GameScreen(GameKind kind, const AppContext& context, QWidget* parent)
    : GameScreen(kind, context, parent, GameEnvironment{}) {}

// Does the real set-up; the other constructor passes a default environment, while this one lets
// the caller supply its own, clock included.
GameScreen::GameScreen(GameKind kind, const AppContext& context, QWidget* parent,
                       GameEnvironment env)
    : QWidget(parent)
    , kind_(kind)
    , context_(context)
    , focus_(new KeyboardFocus(this)) {
    setObjectName(QStringLiteral("game:") + gameKindName(kind));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 14, 24, 16);
    column->setSpacing(14);
    focus_->setContent(body);
    focus_->setTypingEnabled(false);
    focus_->setKeyHandler([this](const QKeyEvent& event) { return handleKey(event); });

    AppStore& store = context_.store;
    const GameLevel* level = firstLevel(context_.catalog, store.gameLevelID());
    if (!level) {
        // Nothing to play: one calm sentence instead of an empty stage.
        auto* none = new TextLine(
            QStringLiteral("暂时没有可以玩的关卡，内容更新后再来看看吧。"),
            [] { return gameText(14); }, [] { return activePalette().textSecondary; }, body);
        none->setObjectName(QStringLiteral("noLevels"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return;
    }
    script_ = level->script;
    textbookID_ = level->textbookID;
    // Taken before `env` is moved into the engine, after which its clock pointer can no longer be
    // relied on. The stage so runs on the same clock object as the engine.
    const Clock& boardClock = *env.clock;
    game_ = createGameEngine(kind_, *level, std::move(env), this);
    game_->setSpeedMultiplier(speedMultiplier());
    if (store.gameKindOption() != kind_)
        store.setGameKind(kind_);

    header_ = new GameHeader(kind_, body);
    header_->setLevel(game_->level());
    header_->back->setAction([this] { goHome(); });
    header_->restart->setAction([this] { start(); });
    stage_ = new GameStage(*game_, body, boardClock);
    // The overlays lie on the stage outside any layout, so `eventFilter` has to pass on its size
    // changes.
    stage_->installEventFilter(this);
    column->addWidget(header_);
    column->addWidget(stage_, 1);

    GameSetupActions actions;
    actions.selectScript = [this](GameScript s) { selectScript(s); };
    actions.selectGrade = [this](int grade) { selectGrade(grade); };
    actions.selectTerm = [this](int term) { selectTerm(term); };
    actions.chooseLevel = [this](const GameLevel& l) { chooseLevel(l); };
    actions.selectSpeed = [this](GameSpeed s) { selectSpeed(s); };
    actions.start = [this] { start(); };
    setup_ = new GameSetupPanel(context_.catalog, std::move(actions));
    setupOverlay_ = GameOverlay::setup(setup_, stage_);

    // Connected last, because `engineChanged` uses the header and the set-up overlay without a
    // null check. The direct call then brings the page to the engine's initial state, which no
    // signal has reported.
    connect(game_, &GameEngineBase::changed, this, &GameScreen::engineChanged);
    engineChanged();
}

// Cutting the signal first keeps a `changed` sent during `dispose` from reaching a page that is
// being torn down.
GameScreen::~GameScreen() {
    if (game_) {
        disconnect(game_, nullptr, this, nullptr);
        game_->dispose();
    }
}

// A card takes precedence over the set-up panel. `isHidden` rather than `isVisible` is asked, so
// the answer is also right while the page itself is not yet shown.
GameOverlay* GameScreen::overlay() const {
    if (cardOverlay_)
        return cardOverlay_;
    return setupOverlay_ && !setupOverlay_->isHidden() ? setupOverlay_ : nullptr;
}

// The stored id counts only if its textbook belongs to the current script. The default is returned
// by reference and cannot say "none", so an empty script is caught before it is asked for.
const GameTextbook* GameScreen::selectedTextbook() const {
    if (const GameTextbook* book = context_.catalog.textbook(textbookID_);
        book && book->script == script_)
        return book;
    if (context_.catalog.textbooksOf(script_).empty())
        return nullptr;
    return &context_.catalog.defaultTextbookFor(script_);
}

double GameScreen::speedMultiplier() const {
    return gameSpeedMultiplier(context_.store.speedOption());
}

// Returns true for the keys it has dealt with. Escape counts as such in each state, even where
// there is nothing to pause; other keys are taken only while playing.
bool GameScreen::handleKey(const QKeyEvent& event) {
    if (!game_ || event.type() != QEvent::KeyPress)
        return false;
    const GameState state = game_->state();
    if (event.key() == Qt::Key_Escape) {
        if (state == GameState::playing || state == GameState::paused)
            togglePause();
        return true;
    }
    if (state != GameState::playing)
        return false;
    // Has to come before the printable test, which gives nothing for control characters and would
    // drop the key.
    if (event.key() == Qt::Key_Backspace) {
        game_->backspace();
        return true;
    }
    // Held letters type once; control characters and DEL type nothing.
    const std::optional<QString> text = TypingKeys::printableCharacter(event);
    if (!text)
        return false;
    game_->type(*text);
    return true;
}

// Serves the first start, the restart and the next round alike. `recordSaved_` must be cleared, or
// the result of a second run would not be stored.
void GameScreen::start() {
    if (!game_)
        return;
    recordSaved_ = false;
    game_->start();
    // A click on a card button can move the keyboard focus to it, and the next letters have to
    // reach the game.
    refocus();
}

// Acts only on a playing or paused run; in the other states it does nothing.
void GameScreen::togglePause() {
    if (!game_)
        return;
    if (game_->state() == GameState::playing) {
        game_->pause();
    } else if (game_->state() == GameState::paused) {
        game_->resume();
        refocus();
    }
}

// Changes nothing on the page itself; the overlay follows when the engine reports its new state.
void GameScreen::leaveRun() {
    if (game_)
        game_->leave();
}

// The one way to change the level, used by the script, grade and term choices too. Script and
// textbook are set before `refreshSetup`, which reads them, and the textbook is stored per script
// so that `rememberedLevel` can find it on a later switch.
void GameScreen::chooseLevel(const GameLevel& level) {
    if (!game_)
        return;
    recordSaved_ = false;
    script_ = level.script;
    textbookID_ = level.textbookID;
    game_->setLevel(level);
    game_->setSpeedMultiplier(speedMultiplier());
    header_->setLevel(game_->level());
    context_.store.setGameLevelID(level.id);
    context_.store.setTextbookIDFor(level.script, level.textbookID);
    refreshSetup();
    refocus();
}

// Gives the first level of the script's stored textbook, not the level last played in it. A stored
// id that is unknown, of the other script or without levels is passed over for the first textbook
// that has one; null means the script has none.
const GameLevel* GameScreen::rememberedLevel(GameScript script) const {
    const Catalog& catalog = context_.catalog;
    const QString& id = script == GameScript::chinese ? context_.store.gameChineseTextbookID()
                                                      : context_.store.gameEnglishTextbookID();
    if (const GameTextbook* book = catalog.textbook(id);
        book && book->script == script && !book->levels.empty())
        return book->levels.front().get();
    for (const GameTextbook& book : catalog.textbooksOf(script))
        if (!book.levels.empty())
            return book.levels.front().get();
    return nullptr;
}

void GameScreen::selectScript(GameScript script) {
    // Without this, choosing the current script again would throw the player from, say, the fifth
    // level back to the first.
    if (script == script_)
        return;
    if (const GameLevel* level = rememberedLevel(script))
        chooseLevel(*level);
}

void GameScreen::selectGrade(int grade) {
    const std::vector<const GameTextbook*> books =
        context_.catalog.textbooksForGrade(script_, grade);
    if (books.empty())
        return;
    const GameTextbook* current = selectedTextbook();
    // The textbook of the same term as the one selected, else the grade's first.
    const GameTextbook* chosen = books.front();
    // With the second term selected, a grade that has both terms gives its second-term book, and a
    // grade with the first term alone gives that one. The loop does not stop early, so among
    // several matches the last wins.
    for (const GameTextbook* book : books)
        if (current && book->term == current->term)
            chosen = book;
    if (!chosen->levels.empty())
        chooseLevel(*chosen->levels.front());
}

// Stays within the grade of the selected textbook. If no book of that term has levels, the choice
// remains as it was.
void GameScreen::selectTerm(int term) {
    const GameTextbook* current = selectedTextbook();
    if (!current)
        return;
    for (const GameTextbook* book : context_.catalog.textbooksForGrade(script_, current->grade))
        if (book->term == term && !book->levels.empty()) {
            chooseLevel(*book->levels.front());
            return;
        }
}

// The store is written first, since `refreshSetup` reads the speed back from it.
void GameScreen::selectSpeed(GameSpeed speed) {
    context_.store.setGameSpeed(speed);
    if (game_)
        game_->setSpeedMultiplier(gameSpeedMultiplier(speed));
    refreshSetup();
}

// The record id is made from kind and level together, so the same level is looked up separately
// for each game.
int GameScreen::bestFor(const GameLevel& level) const {
    return context_.store.bestGameScoreFor(recordIDFor(kind_, level));
}

void GameScreen::refocus() {
    // Counting up gives each request a new number, so two in a row remain distinct.
    focus_->setRefocusToken(++focusToken_);
}

void GameScreen::goHome() {
    context_.navigate(HomeRoute{});
}

void GameScreen::engineChanged() {
    // The engine can report `changed` more than once while over; the flag lets one run be stored
    // once. It is set before the store is called, so a nested signal cannot store it again.
    if (game_->state() == GameState::over && !recordSaved_) {
        recordSaved_ = true;
        // A page that is no longer shown (the shell has moved on) stores nothing.
        if (isVisible()) {
            context_.store.addKeyStats(game_->keyStats());
            context_.store.addRecord(game_->makeRecord());
        }
    }
    // Comes after the saving on purpose: `showState` builds the finished card with `bestFor`,
    // which must already include this run.
    header_->setFigures(*game_);
    showState();
}

// Does nothing outside the ready state, when the panel is hidden; `showState` calls it on return
// to ready, so the panel catches up then.
void GameScreen::refreshSetup() {
    if (!setup_ || game_->state() != GameState::ready)
        return;
    GameSetupChoices choices;
    choices.kind = kind_;
    choices.script = script_;
    choices.textbook = selectedTextbook();
    choices.level = &game_->level();
    choices.speed = context_.store.speedOption();
    choices.bestFor = [this](const GameLevel& level) { return bestFor(level); };
    setup_->setChoices(choices);
}

void GameScreen::showState() {
    const GameState state = game_->state();
    // `changed` also comes for mere changes of the figures. Only a new state passes here, so an
    // open card is not rebuilt under the player's pointer.
    if (int(state) == shownState_)
        return;
    shownState_ = int(state);

    const bool running = state == GameState::playing || state == GameState::paused;
    // Paused counts as running, because `handleKey` still has to answer Escape then; it turns
    // letters away itself.
    focus_->setTypingEnabled(running);
    header_->pause->setIcon(state == GameState::paused ? QStringLiteral("play")
                                                       : QStringLiteral("pause"));
    if (running)
        header_->pause->setAction([this] { togglePause(); });
    else
        header_->pause->setAction({});

    // This can run inside a click on the card's own button: resume calls `togglePause`, the engine
    // signals and control arrives here. Deleting at once would destroy that button during its
    // call, so the card is hidden now and deleted later.
    if (cardOverlay_) {
        cardOverlay_->hide();
        cardOverlay_->deleteLater();
        cardOverlay_ = nullptr;
    }
    // The set-up overlay is kept and merely shown or hidden, unlike the cards, which are made anew
    // for each state.
    setupOverlay_->setVisible(state == GameState::ready);
    if (state == GameState::ready) {
        setupOverlay_->setGeometry(stage_->rect());
        setup_->setCardWidth(GameOverlay::setupWidthFor(stage_->width()));
        refreshSetup();
        setupOverlay_->raise();
        return;
    }
    const GameOverlay::Action chooseAgain{QStringLiteral("重新选关"), QStringLiteral("chooseLevel"),
                                          false, [this] { leaveRun(); }};
    if (state == GameState::paused) {
        cardOverlay_ = GameOverlay::paused(
            *game_,
            {{QStringLiteral("继续"), QStringLiteral("resume"), true, [this] { togglePause(); }},
             {QStringLiteral("重新开始"), QStringLiteral("overlayRestart"), false,
              [this] { start(); }},
             chooseAgain,
             {QStringLiteral("退出"), QStringLiteral("quit"), false, [this] { goHome(); }}},
            stage_);
    } else if (state == GameState::over) {
        cardOverlay_ = GameOverlay::finished(
            *game_, bestFor(game_->level()),
            {{QStringLiteral("再来一局"), QStringLiteral("again"), true, [this] { start(); }},
             chooseAgain,
             {QStringLiteral("返回首页"), QStringLiteral("home"), false, [this] { goHome(); }}},
            stage_);
    }
    if (cardOverlay_) {
        // Qt does not show a child added to an already visible parent by itself, so the new card
        // is shown and raised explicitly.
        cardOverlay_->setGeometry(stage_->rect());
        cardOverlay_->show();
        cardOverlay_->raise();
    }
}

// When the resize event arrives the stage already has its new size, so `rect()` can be used
// directly. Hidden overlays are resized too, and the event goes on to the stage.
bool GameScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stage_ && event->type() == QEvent::Resize) {
        for (QWidget* o :
             {static_cast<QWidget*>(setupOverlay_), static_cast<QWidget*>(cardOverlay_)})
            if (o)
                o->setGeometry(stage_->rect());
        if (setup_)
            setup_->setCardWidth(GameOverlay::setupWidthFor(stage_->width()));
    }
    return QWidget::eventFilter(watched, event);
}

// The focus widget holds all the content but sits in no layout, so it has to be fitted to the page
// by hand.
void GameScreen::resizeEvent(QResizeEvent*) {
    focus_->setGeometry(rect());
}

void GameScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is read anew at each paint, so a changed palette shows with the next repaint.
    p.fillRect(rect(), activePalette().canvas);
}

} // namespace keyquill
