// The game page over the real store: one record per run that ends, none for an abandoned run,
// Escape in every state, keys with and without repeat, the set-up choices and what the
// settings remember of them.
#include "data/catalog.h"
#include "engine/game_engine.h"
#include "engine/game_fixture.h"
#include "engine/speed_run_engine.h"
#include "games/game_header.h"
#include "games/game_overlay.h"
#include "games/game_screen.h"
#include "games/game_setup_panel.h"
#include "models/game_kind.h"
#include "store/app_store.h"
#include "support/asset_fixture.h"
#include "support/shell_fixture.h"
#include "ui/components.h"
#include "ui/keyboard_focus.h"
#include "ui/page_column.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace keyquill;

namespace {

// A game page filling the fixture's shown root, over a manual clock.
struct Page {
    // The routes callback captures this, so a Page must stay at the address where it was built;
    // that is why the tests hold it as a local or behind a unique_ptr and don't copy it. The
    // screen is a child of the fixture's root, which deletes it if the test has not done so, and
    // Page itself deletes nothing.
    explicit Page(GameKind kind, test::StoreRoot& fixture, const ManualClock& clock) {
        auto* layout = new QVBoxLayout(&fixture.root());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new GameScreen(kind, fixture.context([this](const AppRoute& r) { routes << r; }),
                                &fixture.root(), gamefix::env(clock));
        layout->addWidget(screen);
        // The size is set before the root is shown, so the screen is laid out at 1280 by 800 when
        // tests send mouse clicks to its buttons.
        fixture.root().resize(1280, 800);
        fixture.root().show();
    }
    // Dereferences the engine without a check, so it needs a catalog that has levels. With none,
    // screen->game() is null, which is why noLevelsSaysSo() builds its GameScreen directly.
    GameEngineBase& game() const { return *screen->game(); }
    GameScreen* screen;
    QList<AppRoute> routes;
};

// Builds an event for handing straight to GameScreen::handleKey(), past Qt's delivery and focus
// handling. The key code and the text are given separately, so a test can pair any text with any
// code.
QKeyEvent press(int key, const QString& text, bool autoRepeat = false) {
    return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
}

// Steps the run until it ends (or the step budget runs out), 50 ms at a time.
void playToEnd(GameEngineBase& game, ManualClock& clock, int steps = 5000) {
    // The default budget is 5000 steps of 50 ms, or 250 seconds of game time. Running out of it is
    // silent, and a game that is ready or paused is not stepped at all, so callers check for
    // GameState::over themselves where it matters.
    for (int i = 0; i < steps && game.state() == GameState::playing; ++i)
        gamefix::tick(game, clock);
}

// Counts the stored records that match both the game mode and the id, so records of another mode
// or level do not blur the result.
int gameRecords(const AppStore& store, const QString& lessonID) {
    int n = 0;
    // The condition is a bool that adds 0 or 1 to the count.
    for (const PracticeRecord& r : store.records())
        n += r.mode == PracticeMode::game && r.lessonID == lessonID;
    return n;
}

} // namespace

// QTest runs each private slot as a separate test. Those that need a page build their own
// StoreRoot and ManualClock, so no stored record or setting carries over from one test to the
// next.
class TestGameScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyEndedRunStoresOneRecord() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::mole, fixture, clock);
        GameEngineBase& game = page.game();
        // The id is spelled out by hand and compared with recordIDFor(), so a change to the id
        // format, which would cut stored records off from their level, fails here first.
        const QString id = QStringLiteral("game-mole-") + game.level().id;
        QCOMPARE(recordIDFor(GameKind::mole, game.level()), id);

        page.screen->start();
        // No key is pressed, so the run has to end through the passing of game time alone.
        playToEnd(game, clock);
        QCOMPARE(game.state(), GameState::over);
        QCOMPARE(gameRecords(fixture.store(), id), 1);
        QVERIFY(page.screen->overlay());
        QCOMPARE(page.screen->overlay()->objectName(), QStringLiteral("finishedOverlay"));

        // Another notification of the same ended run stores nothing more.
        game.pause();
        QCOMPARE(gameRecords(fixture.store(), id), 1);

        // "再来一局" and a second end: a second record.
        auto* again = page.screen->overlay()->findChild<ClickableWidget*>(QStringLiteral("again"));
        QVERIFY(again);
        QTest::mouseClick(again, Qt::LeftButton);
        QCOMPARE(game.state(), GameState::playing);
        playToEnd(game, clock);
        QCOMPARE(gameRecords(fixture.store(), id), 2);
        // Both records counted above carry the same id and mode, so this check does not depend on
        // which of the two the store keeps at the front.
        const PracticeRecord record = fixture.store().records().front();
        QCOMPARE(record.lessonID, id);
        QCOMPARE(record.mode, PracticeMode::game);
    }

    // Each row names one way out of a run that is still being played; the test body branches on
    // that word, and anything other than "restart" or "leave" takes the closing path.
    void anAbandonedRunStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("header restart") << QStringLiteral("restart");
        QTest::newRow("choose again") << QStringLiteral("leave");
        QTest::newRow("page closed") << QStringLiteral("close");
    }
    void anAbandonedRunStoresNothing() {
        QFETCH(QString, how);
        test::StoreRoot fixture;
        ManualClock clock;
        auto page = std::make_unique<Page>(GameKind::falling, fixture, clock);
        page->screen->start();
        // Twenty steps of 50 ms take the run one second in, and the check below makes sure it has
        // not ended by itself, which would store a record for a different reason.
        for (int i = 0; i < 20; ++i)
            gamefix::tick(page->game(), clock);
        QCOMPARE(page->game().state(), GameState::playing);
        if (how == u"restart") {
            // Restarting goes from one run straight into the next: the state is playing again
            // after the click, with no overlay in between to confirm, and the dropped run must
            // leave no trace.
            auto* restart = page->screen->header()->restart;
            QTest::mouseClick(restart, Qt::LeftButton);
            QCOMPARE(page->game().state(), GameState::playing);
            QCOMPARE(page->game().hits(), 0);
        } else if (how == u"leave") {
            // Leaving goes back to ready and brings the set-up overlay up again, so the same
            // screen can start another run.
            page->screen->leaveRun();
            QCOMPARE(page->game().state(), GameState::ready);
            QCOMPARE(page->screen->overlay()->objectName(), QStringLiteral("setupOverlay"));
        } else {
            // Deleting a child widget takes it out of its parent and layout, so the root will not
            // delete it again. The store belongs to the fixture and can still be read, but
            // page->screen must not be used after this.
            delete page->screen;
        }
        // Checks the whole store and not just one id, so a record filed under an unexpected id
        // would fail too.
        QVERIFY(fixture.store().records().isEmpty());
    }

    // Walks one screen through ready, playing, paused, playing and over. Escape toggles between
    // playing and paused, and in ready and over it is still reported as handled but leaves the
    // state alone.
    void escapeInEveryState() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::speed, fixture, clock);
        GameEngineBase& game = page.game();
        // Each call builds a new event, so no accepted flag is carried from one press to the next.
        // The result is whether the page took the key.
        const auto escape = [&] {
            const QKeyEvent e = press(Qt::Key_Escape, QStringLiteral("\x1b"));
            return page.screen->handleKey(e);
        };
        QVERIFY(escape()); // handled, and nothing changes before a run
        QCOMPARE(game.state(), GameState::ready);
        page.screen->start();
        QVERIFY(escape());
        QCOMPARE(game.state(), GameState::paused);
        QCOMPARE(page.screen->overlay()->objectName(), QStringLiteral("pausedOverlay"));
        // The token is read while paused so that the later comparison shows resuming raised it. It
        // is compared with > and not with an exact value, so more than one raise per resume is
        // allowed.
        const int token = page.screen->focusToken();
        QVERIFY(escape());
        QCOMPARE(game.state(), GameState::playing);
        // A running game has no overlay, so overlay() is null here; code that reaches into it has
        // to check the state or the pointer first.
        QVERIFY(!page.screen->overlay());
        QVERIFY(page.screen->focusToken() > token);
        playToEnd(game, clock);
        QCOMPARE(game.state(), GameState::over);
        QVERIFY(escape());
        QCOMPARE(game.state(), GameState::over);
    }

    void pauseButtonOnlyDuringARun() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::tiles, fixture, clock);
        // The pointer is fetched once and used again after start(), so the header has to keep the
        // same button and only give it an action or take it away.
        IconBtn* pause = page.screen->header()->pause;
        QVERIFY(!pause->hasAction());
        page.screen->start();
        QVERIFY(pause->hasAction());
        QTest::mouseClick(pause, Qt::LeftButton);
        // The button pauses through the same states as Escape, and the paused overlay then offers
        // "resume" as the way back.
        QCOMPARE(page.game().state(), GameState::paused);
        auto* resume =
            page.screen->overlay()->findChild<ClickableWidget*>(QStringLiteral("resume"));
        QVERIFY(resume);
        QTest::mouseClick(resume, Qt::LeftButton);
        QCOMPARE(page.game().state(), GameState::playing);
    }

    void keysReachTheEngineAsThePageSays() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::speed, fixture, clock);
        GameEngineBase& game = page.game();
        // Before a run, letters are not the page's.
        QVERIFY(!page.screen->handleKey(press(Qt::Key_A, QStringLiteral("a"))));
        page.screen->start();
        // The cast gives access to the word being asked for, since the base class does not offer
        // it to this test. It yields null for any other engine, so it is checked together with
        // current().
        const auto* speed = dynamic_cast<const SpeedRunEngine*>(&game);
        QVERIFY(speed && speed->current());
        const QString keys = speed->current()->pinyin;
        // Two letters are typed below and must stay in the buffer. A word of at least three
        // letters cannot be finished by them, which would move the game on to another word.
        QVERIFY(keys.size() >= 3);

        // The key code stays Key_A whatever the first letter is, so the check passes only if the
        // page goes by the text of the event.
        QVERIFY(page.screen->handleKey(press(Qt::Key_A, keys.left(1))));
        // Holding the letter types it once.
        QVERIFY(!page.screen->handleKey(press(Qt::Key_A, keys.left(1), true)));
        QCOMPARE(game.buffer(), keys.left(1));
        QVERIFY(page.screen->handleKey(press(Qt::Key_B, keys.mid(1, 1))));
        QCOMPARE(game.buffer(), keys.left(2));
        // Holding Backspace deletes letter after letter.
        QVERIFY(page.screen->handleKey(press(Qt::Key_Backspace, QStringLiteral("\b"))));
        // The first press takes the buffer from two letters to one and this repeat empties it, so
        // repeats count for Backspace although they are refused for letters.
        QVERIFY(page.screen->handleKey(press(Qt::Key_Backspace, QStringLiteral("\b"), true)));
        QCOMPARE(game.buffer(), QString());

        // Control characters never reach the engine; a digit does, and the engine lets it be.
        const int errors = game.errors();
        // Character 0x12 is what Ctrl+R produces, and 127 below is the DEL character. Both are
        // returned as not handled, leaving them free for other handlers.
        QVERIFY(!page.screen->handleKey(press(Qt::Key_R, QStringLiteral("\x12"))));
        QVERIFY(!page.screen->handleKey(press(Qt::Key_Delete, QString(QChar(127)))));
        // The digit is reported as handled although it changes neither the error count nor the
        // buffer: the page decides which keys it takes, the engine what they do.
        QVERIFY(page.screen->handleKey(press(Qt::Key_1, QStringLiteral("1"))));
        QCOMPARE(game.errors(), errors);
        QCOMPARE(game.buffer(), QString());

        // Through the key-capture area, as the window delivers keys.
        QTest::keyClicks(page.screen->keyboardFocus(), keys.left(2));
        QCOMPARE(game.buffer(), keys.left(2));
    }

    void choosingLevelsAndSpeedsIsRemembered() {
        test::StoreRoot fixture;
        ManualClock clock;
        const Catalog& catalog = fixture.catalog();
        const GameTextbook& english = catalog.englishTextbooks().front();
        // Index 1 is used so the chosen level differs from the textbook's first one, which a
        // fallback could land on without remembering anything.
        QVERIFY(english.levels.size() >= 2);
        const GameLevel& second = *english.levels[1];
        {
            Page page(GameKind::falling, fixture, clock);
            // Building the page is enough to store its kind; no choice has to be made first.
            QCOMPARE(fixture.store().gameKindOption(), GameKind::falling);
            const int token = page.screen->focusToken();
            // One call has to switch the engine, store both the level and its textbook, and ask
            // for the keyboard focus again.
            page.screen->chooseLevel(second);
            QCOMPARE(page.game().level().id, second.id);
            QCOMPARE(fixture.store().gameLevelID(), second.id);
            QCOMPARE(fixture.store().gameEnglishTextbookID(), english.id);
            QVERIFY(page.screen->focusToken() > token);
            page.screen->selectSpeed(GameSpeed::fast);
            // The fast speed multiplies by 1.36. QCOMPARE on doubles allows for rounding, so the
            // value need not match to the last bit. Changing the speed must also leave the chosen
            // level in place.
            QCOMPARE(page.game().speedMultiplier(), 1.36);
            QCOMPARE(page.game().level().id, second.id);
            delete page.screen;
        }
        // A widget can have only one layout, and deleting the screen does not remove the one the
        // first Page installed. Without this the second Page's layout would be refused and its
        // screen left unmanaged.
        auto* old = fixture.root().layout();
        delete old;
        // The second page has another kind on purpose: level and speed are shared by the kinds,
        // while the stored kind follows the page opened last.
        Page again(GameKind::mole, fixture, clock);
        QCOMPARE(again.game().level().id, second.id);
        QCOMPARE(again.game().speedMultiplier(), 1.36);
        QCOMPARE(fixture.store().gameKindOption(), GameKind::mole);
    }

    void choosingTheSelectedLevelKeepsTheEngine() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::tiles, fixture, clock);
        GameEngineBase& game = page.game();
        const GameLevel level = game.level();
        // The stored id is cleared first so that finding it again afterwards proves chooseLevel()
        // wrote it, even though the engine already had this level.
        fixture.store().setGameLevelID(QString());
        int notifications = 0;
        // The counter is connected after the page is built, so notifications from its construction
        // are not counted.
        connect(&game, &GameEngineBase::changed, [&] { ++notifications; });
        const int token = page.screen->focusToken();
        page.screen->chooseLevel(level);
        QCOMPARE(game.state(), GameState::ready);
        QCOMPARE(notifications, 0); // no reset
        QCOMPARE(fixture.store().gameLevelID(), level.id);
        QVERIFY(page.screen->focusToken() > token);
    }

    void scriptGradeAndTermChoices() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::falling, fixture, clock);
        const Catalog& catalog = fixture.catalog();
        // A remembered Chinese textbook that no longer exists: the first one with levels.
        fixture.store().setTextbookIDFor(GameScript::chinese, QStringLiteral("gone"));
        page.screen->selectScript(GameScript::chinese);
        QCOMPARE(page.screen->script(), GameScript::chinese);
        // Works out the expected fallback independently: the first Chinese textbook in catalog
        // order that has a level, passing over empty ones.
        const GameTextbook* firstChinese = nullptr;
        for (const GameTextbook& b : catalog.chineseTextbooks())
            if (!b.levels.empty() && !firstChinese)
                firstChinese = &b;
        QVERIFY(firstChinese);
        QCOMPARE(page.game().level().id, firstChinese->levels.front()->id);

        // Another grade keeps the term where the grade has it.
        const GameTextbook* current = page.screen->selectedTextbook();
        for (int grade : catalog.gradesFor(GameScript::chinese)) {
            if (grade == current->grade)
                continue;
            page.screen->selectGrade(grade);
            const GameTextbook* now = page.screen->selectedTextbook();
            QCOMPARE(now->grade, grade);
            // Whether the term can be kept depends on the catalog, so the test looks for it among
            // the grade's textbooks and demands the same term only where one exists.
            bool hasTerm = false;
            for (const GameTextbook* b : catalog.textbooksForGrade(GameScript::chinese, grade))
                hasTerm = hasTerm || b->term == current->term;
            if (hasTerm)
                QCOMPARE(now->term, current->term);
            // The next grade is compared with this selection and not with the starting one,
            // because a grade lacking the term may have moved the page to another.
            current = now;
        }
        // Another term of the same grade.
        const auto books = catalog.textbooksForGrade(GameScript::chinese, current->grade);
        // Stops after the first switch, because current then no longer names the selected textbook
        // and further comparisons with its term would mean nothing.
        for (const GameTextbook* b : books)
            if (b->term != current->term && !b->levels.empty()) {
                page.screen->selectTerm(b->term);
                QCOMPARE(page.screen->selectedTextbook()->id, b->id);
                break;
            }
        // The tab of the current script does nothing.
        const QString id = page.game().level().id;
        page.screen->selectScript(GameScript::chinese);
        QCOMPARE(page.game().level().id, id);
    }

    void bestScoreOnlyAboveZero() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::speed, fixture, clock);
        GameEngineBase& game = page.game();
        page.screen->start();
        playToEnd(game, clock); // nothing typed: a score of 0
        // This run did end and has a score of 0, so the missing "best" line comes from the score
        // and not from a run cut short.
        QCOMPARE(game.score(), 0);
        QVERIFY(page.screen->overlay());
        QVERIFY(!page.screen->overlay()->findChild<TextLine*>(QStringLiteral("best")));

        // start() works from the over state as well as from ready, and the engine object stays the
        // same, so the game reference remains valid.
        page.screen->start();
        const auto* speed = dynamic_cast<const SpeedRunEngine*>(&game);
        // Typing one whole word is enough for a score above 0; the rest of the run passes without
        // input.
        gamefix::typeAll(game, speed->current()->pinyin);
        QVERIFY(game.score() > 0);
        playToEnd(game, clock);
        auto* best = page.screen->overlay()->findChild<TextLine*>(QStringLiteral("best"));
        QVERIFY(best);
        // The overlay's text and bestFor() must agree on this run's score, since the earlier run
        // left only a 0 to compare with.
        QCOMPARE(best->text(), QStringLiteral("本关最高 ") + QString::number(game.score()) +
                                   QStringLiteral(" 分"));
        QCOMPARE(page.screen->bestFor(game.level()), game.score());
    }

    void remainingTimeTurnsRedAtTenSeconds_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("red");
        // The limit is inclusive: 10.0 already warns while 10.01 does not. isWarning() is static,
        // so no page or clock is needed.
        QTest::newRow("10.01") << 10.01 << false;
        QTest::newRow("10.0") << 10.0 << true;
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("60") << 60.0 << false;
    }
    void remainingTimeTurnsRedAtTenSeconds() {
        QFETCH(double, seconds);
        QFETCH(bool, red);
        QCOMPARE(GameHeader::isWarning(seconds), red);
    }

    void cardsTellTheRun() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::falling, fixture, clock);
        GameEngineBase& game = page.game();
        page.screen->start();
        // With no key pressed yet there is nothing to divide by, and accuracy must read 100 and
        // not 0.
        QCOMPARE(gameAccuracy(game), 100);
        QCOMPARE(clearedCount(game),
                 QStringLiteral("0/") + QString::number(game.level().words.size()));
        QCOMPARE(pausedSummary(game), QStringLiteral("得分 0 · 已消除 0/") +
                                          QString::number(game.level().words.size()) +
                                          QStringLiteral(" 个词语"));
        // Words reach the bottom untouched: out of lives, "游戏结束".
        playToEnd(game, clock, 20000);
        QCOMPARE(game.state(), GameState::over);
        QCOMPARE(gameOutcome(game), GameOutcome::gameOver);
        auto* outcome = page.screen->overlay()->findChild<TextLine*>(QStringLiteral("outcome"));
        QVERIFY(outcome);
        QCOMPARE(outcome->text(), QStringLiteral("游戏结束"));
    }

    // Nothing moves before a run, while paused or after it: no events keep arriving (a layout
    // that asks for itself again, a timer left running).
    void quietWhenNothingMoves() {
        test::StoreRoot fixture;
        ManualClock clock;
        Page page(GameKind::falling, fixture, clock);
        // Counts events and returns false, so each still reaches its receiver and the page behaves
        // as it would unwatched.
        struct Counter : QObject {
            int events = 0;
            bool eventFilter(QObject*, QEvent*) override {
                ++events;
                return false;
            }
        } counter;
        // A short animation (a hover or a press fading out) may still run when the page settles,
        // later on a loaded machine: the quietest of a few windows is what a leak cannot pass.
        const auto eventsIn300ms = [&] {
            // Starting from the largest int makes the first window always count. The loop stops at
            // the first window with fewer than 20 events and gives up after eight, about four
            // seconds in all.
            int quietest = std::numeric_limits<int>::max();
            for (int window = 0; window < 8 && quietest >= 20; ++window) {
                QTest::qWait(200);
                counter.events = 0;
                // A filter on the application object sees events for the application's objects in
                // its thread, not just the page's. It is installed only for the 300 ms measured,
                // after 200 ms left to settle.
                qApp->installEventFilter(&counter);
                QTest::qWait(300);
                qApp->removeEventFilter(&counter);
                quietest = std::min(quietest, counter.events);
            }
            return quietest;
        };
        QVERIFY2(eventsIn300ms() < 20, "the set-up panel keeps busy");
        page.screen->start();
        // Pausing right after starting leaves a run in progress, so this measures a paused game
        // and not the set-up state again.
        page.screen->togglePause();
        QVERIFY2(eventsIn300ms() < 20, "a paused game keeps busy");
    }

    void noLevelsSaysSo() {
        // The lesson, level and textbook lists are empty while the pinyin table keeps one entry.
        // Such assets must still load as a valid catalog, because the case under test is a page
        // without levels, not a failed load.
        test::AssetFixture assets(R"({"lessons":[],"poems":[]})", QByteArray(R"({"你":"nǐ"})"),
                                  QByteArray(R"({"levels":[],"textbooks":[]})"));
        auto catalog = Catalog::loadFrom(assets.root());
        // error() is asked for only when loading failed, since the message expression can be
        // evaluated even when the check passes.
        QVERIFY2(catalog.ok(), qPrintable(catalog.ok() ? QString() : catalog.error()));
        test::StoreRoot fixture({}, catalog.value());
        // The screen is a local declared after the fixture, so it is destroyed first and takes
        // itself out of the root, which would otherwise try to delete an object on the stack.
        GameScreen screen(GameKind::tiles, fixture.context(), &fixture.root());
        QVERIFY(!screen.game());
        auto* line = screen.findChild<TextLine*>(QStringLiteral("noLevels"));
        QVERIFY(line);
        QVERIFY(!line->text().isEmpty());
        // Without an engine even Escape is refused, unlike on a page with a game, where it is
        // handled in every state.
        QVERIFY(!screen.handleKey(press(Qt::Key_Escape, QStringLiteral("\x1b"))));
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGameScreen)
#include "tst_game_screen.moc"
