/*
 * Steps the falling-word game by hand and checks how words spawn, are aimed at, fall and end the
 * run. start() shuffles the level's words into a queue and puts up to two on the board; typing
 * narrows the target by prefix, and tick() moves the clock, lets words fall and spawns new ones. A
 * finished word adds a hit, points and a burst, a fallen one costs a life, and the run ends when
 * words or lives run out. Scripted draws are consumed in a fixed order, the shuffle first and then
 * x, speed and hue per word, so one more or fewer draw shifts the later values.
 */
#include "engine/game_engine.h"
#include "game_fixture.h"

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QTest>

using namespace keyquill;
using namespace gamefix;

namespace {
// Gives null when the word is not on the board. The pointer leads into the engine's own list, so
// it should be used before the next key or step changes that list.
const FallingWord* byText(const GameEngine& e, const QString& text) {
    for (const FallingWord& w : e.words())
        if (w.text == text)
            return &w;
    return nullptr;
}
} // namespace

// Every slot builds its own engine and clock, so the order of the slots does not matter.
class TestGameEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startSpawnsTwoWordsInTheBand_data();
    void startSpawnsTwoWordsInTheBand();
    void emptyLevelFinishesAtTheFirstStep();
    void targetFollowsTheLowestWord();
    void samePinyinClearsTheLowerFirst();
    void wrongLetterKeepsBufferAndCombo();
    void wordsFallingOutCostLives();
    void everyFifteenthWordGivesALifeBack();
    void clearingEveryWordFinishesTheLevel();
    void speedMultiplierSlowsFallAndSpawn();
    void spawnsSpeedUpWithHits();
    void backspace();
    void burstsOutliveTheRun();
    void noBurstTimerOutlivesTheEngine();
    void leaveEmptiesTheBoard();
    void untypeablePinyinIsHarmless();
};

void TestGameEngine::startSpawnsTwoWordsInTheBand_data() {
    QTest::addColumn<int>("script");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // The draw for x is spread over this band: 0 gives its low end and 0.5 its middle. Chinese
    // words get a narrower one.
    QTest::newRow("english") << int(GameScript::english) << 0.16 << 0.84;
    QTest::newRow("chinese") << int(GameScript::chinese) << 0.22 << 0.78;
}

void TestGameEngine::startSpawnsTwoWordsInTheBand() {
    QFETCH(int, script);
    QFETCH(double, low);
    QFETCH(double, high);
    ManualClock clock;
    // Draws: two for the shuffle of three words, then x, speed and hue of each spawned word.
    GameEngine e(level(words({"ab", "cd", "ef"}), "L", 2.0, 1, GameScript(script)),
                 env(clock, scripted({keepOrder, keepOrder, 0.0, 0.0, 0.25, 0.5, 0.5, 0.75})));
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.start();
    // The start sends one notification in all, not one more per spawned word.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e.state(), GameState::playing);
    QCOMPARE(e.words().size(), std::size_t(2));
    QCOMPARE(e.queue().size(), std::size_t(1));
    const FallingWord& a = e.words()[0];
    const FallingWord& b = e.words()[1];
    QCOMPARE(a.text, QStringLiteral("ab"));
    QCOMPARE(a.x, low);
    QCOMPARE(a.speed, 0.045 * 2.0);
    QCOMPARE(a.hue, 0.25);
    QCOMPARE(a.y, -0.05);
    QCOMPARE(b.x, low + 0.5 * (high - low));
    // Speed is (0.045 + draw * 0.023) times the level's speed scale, so the draw of 0.5 gives
    // 0.0565 * 2 = 0.113.
    QCOMPARE(b.speed, (0.5 * 0.023 + 0.045) * 2.0);
    QVERIFY(a.id != b.id);

    tick(e, clock, 40'000);
    // At 0.09 a second, 40 ms move the word by 0.0036, from -0.05 to -0.0464.
    QVERIFY(qAbs(e.words()[0].y - (-0.05 + 0.09 * 0.04)) < 1e-12);
}

void TestGameEngine::emptyLevelFinishesAtTheFirstStep() {
    ManualClock clock;
    GameEngine e(level({}), env(clock));
    e.start();
    QCOMPARE(e.state(), GameState::playing);
    // The end is noticed by the step and not by start(), so an empty level is playing for one
    // moment and then counts as cleared.
    tick(e, clock);
    QCOMPARE(e.state(), GameState::over);
    QVERIFY(e.clearedAllWords());
    QVERIFY(!e.timeUp());
}

void TestGameEngine::targetFollowsTheLowestWord() {
    ManualClock clock;
    // "abc" falls slowly, "abd" fast.
    GameEngine e(level(words({"abc", "abd"})),
                 env(clock, scripted({keepOrder, 0.5, 0.0, 0.1, 0.5, 0.99, 0.2})));
    e.start();
    // Ids are kept instead of pointers, because the steps and keys below change the list of words.
    const int slow = byText(e, "abc")->id, fast = byText(e, "abd")->id;
    e.type(u"a"); // level with each other: the earlier word
    QCOMPARE(e.activeID(), std::optional(slow));
    // The speeds are 0.045 and about 0.068, so after 0.25 s "abd" is clearly the lower one, and
    // the next letter that fits both must aim at it.
    for (int i = 0; i < 5; ++i)
        tick(e, clock);
    e.type(u"b");
    QCOMPARE(e.activeID(), std::optional(fast));
    QCOMPARE(e.activeWord()->text, QStringLiteral("abd"));
    e.type(u"c"); // only the slow word goes on with "abc"
    QCOMPARE(e.hits(), 1);
    QVERIFY(!byText(e, "abc"));
    QCOMPARE(e.buffer(), QString());
    QVERIFY(!e.activeID());
    QCOMPARE(e.bursts().size(), std::size_t(1));
    // Three letters at 10 points each, plus twice the combo of 1.
    QCOMPARE(e.bursts()[0].points, 30 + 2);
    // The burst takes its hue and place from the word that was cleared, here the slow one with hue
    // 0.1.
    QCOMPARE(e.bursts()[0].hue, 0.1);
    QVERIFY(e.bursts()[0].y > -0.05);
    QCOMPARE(e.correctKeys(), 3);
}

void TestGameEngine::samePinyinClearsTheLowerFirst() {
    ManualClock clock;
    std::vector<GameWord> ws{word("好", "hao", true), word("号", "hao", true)};
    // The draws make 号 fall faster, so after one step it is the lower of two words typed alike.
    GameEngine e(level(ws), env(clock, scripted({keepOrder, 0.5, 0.0, 0.1, 0.5, 0.99, 0.2})));
    e.start();
    tick(e, clock);
    typeAll(e, "hao");
    QCOMPARE(e.words().size(), std::size_t(1));
    QCOMPARE(e.words()[0].text, QStringLiteral("好"));
    // A single character earns the minimum of 24 points, plus 2 for the first combo.
    QCOMPARE(e.score(), 24 + 2);
}

void TestGameEngine::wrongLetterKeepsBufferAndCombo() {
    ManualClock clock;
    GameEngine e(level(words({"ab", "cd", "ef"})), env(clock));
    e.start();
    typeAll(e, "ab");
    QCOMPARE(e.combo(), 1);
    // This letter starts "cd", so there are both a buffer and a target that the wrong x could
    // spoil.
    e.type(u"c");
    const auto active = e.activeID();
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.type(u"x");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e.errors(), 1);
    QVERIFY(e.errorFlash());
    QCOMPARE(e.buffer(), QStringLiteral("c"));
    QCOMPARE(e.activeID(), active);
    QCOMPARE(e.combo(), 1);
    QCOMPARE(e.lives(), 3);
}

void TestGameEngine::wordsFallingOutCostLives() {
    ManualClock clock;
    // Fast enough that a word crosses the bottom in one step; a spawn every 0.55 s.
    GameEngine e(level(words({"ab", "cd", "ef", "gh"}), "L", 1000, 0.01), env(clock));
    e.start();
    typeAll(e, "a");
    QVERIFY(e.activeID());
    tick(e, clock);
    QCOMPARE(e.lives(), 1);          // both words lost at once
    QCOMPARE(e.buffer(), QString()); // the word being typed fell out
    QVERIFY(!e.activeID());
    QCOMPARE(e.combo(), 0);
    QVERIFY(e.errorFlash());
    // A lost word breaks the combo and flashes, but it is not a typing error.
    QCOMPARE(e.errors(), 0);
    QCOMPARE(e.state(), GameState::playing);

    // The limit of 5 s of game time keeps a run that does not end from hanging the test.
    while (e.state() == GameState::playing && e.elapsed() < 5)
        tick(e, clock);
    QCOMPARE(e.state(), GameState::over);
    QCOMPARE(e.lives(), 0);
    QVERIFY(!e.timeUp());
    QVERIFY(!e.clearedAllWords());
    QCOMPARE(e.queue().size(), std::size_t(1)); // ended by the last life, not by the words
}

void TestGameEngine::everyFifteenthWordGivesALifeBack() {
    ManualClock clock;
    std::vector<GameWord> ws;
    // The two letters count like digits in base 26: 0 gives "aa" and 27 gives "bb". All 46
    // spellings differ, so the front word is the only one that typing can finish.
    for (int i = 0; i < 46; ++i)
        ws.push_back(
            word(QString::number(i), QString(QChar(u'a' + i % 26)) + QChar(u'a' + i / 26)));
    GameEngine e(level(ws), env(clock));
    e.start();
    QList<int> livesAt;
    while (e.hits() < 46 && e.elapsed() < 300) {
        // Time moves only while the board is empty, so no word gets the chance to fall out and
        // cost a life.
        if (e.words().empty()) {
            tick(e, clock);
            continue;
        }
        typeAll(e, e.words().front().pinyin);
        if (e.hits() % 15 == 0 || e.hits() == 14)
            livesAt << e.lives();
    }
    // Lives after 14, 15, 30 and 45 words: the third gift changes nothing, because five is the
    // most a player can have.
    QCOMPARE(livesAt, (QList<int>{3, 4, 5, 5}));
    QCOMPARE(e.state(), GameState::over);
    QVERIFY(e.clearedAllWords());
}

void TestGameEngine::clearingEveryWordFinishesTheLevel() {
    ManualClock clock;
    GameEngine e(level(words({"ab", "cd"})), env(clock));
    e.start();
    typeAll(e, "ab");
    // Both words are on the board and the queue is empty, so the level must wait for the last word
    // on the board, not just for the queue.
    QCOMPARE(e.state(), GameState::playing);
    typeAll(e, "cd");
    QCOMPARE(e.state(), GameState::over);
    QVERIFY(e.clearedAllWords());
    QVERIFY(!e.tickerRunning());
    QCOMPARE(e.makeRecord().lessonID, QStringLiteral("game-L1"));
}

void TestGameEngine::speedMultiplierSlowsFallAndSpawn() {
    ManualClock clock;
    GameEngine e(level(words({"ab", "cd", "ef"})),
                 env(clock, scripted({keepOrder, keepOrder, 0.5, 0.0})));
    // Set before the start, because the two words spawned there already carry the multiplier in
    // their speed.
    e.setSpeedMultiplier(0.72);
    e.start();
    QCOMPARE(e.words()[0].speed, 0.045 * 0.72);
    // The normal 1.8 s divided by 0.72.
    QCOMPARE(e.spawnInterval(), 2.5);
    // The third word comes after 2.5 s of game time, not before.
    while (e.words().size() < 3 && e.elapsed() < 10)
        tick(e, clock);
    // The third word appears on the first step that reaches 2.5 s, hence the margin of one 50 ms
    // step.
    QVERIFY2(e.elapsed() > 2.5 - 1e-9 && e.elapsed() < 2.5 + 0.051,
             qPrintable(QString::number(e.elapsed())));
    QCOMPARE(e.spawnTimer(), 0.0); // the excess is dropped
}

void TestGameEngine::spawnsSpeedUpWithHits() {
    ManualClock clock;
    std::vector<GameWord> ws;
    for (int i = 0; i < 60; ++i)
        ws.push_back(
            word(QString::number(i), QString(QChar(u'a' + i % 26)) + QChar(u'a' + i / 26)));
    GameEngine e(level(ws), env(clock));
    e.start();
    QCOMPARE(e.spawnInterval(), 1.8);
    QCOMPARE(e.acceleration(), 1.0);
    // Stopping at 56 of 60 words keeps the run from ending before the last checks.
    while (e.hits() < 56 && e.elapsed() < 300) {
        if (e.words().empty())
            tick(e, clock);
        else
            typeAll(e, e.words().front().pinyin);
        if (e.hits() == 6) {
            QVERIFY(qAbs(e.spawnInterval() - 1.68) < 1e-12);
            QVERIFY(qAbs(e.acceleration() - 1.12) < 1e-12);
        }
    }
    // The values match steps of 0.12 per full six hits: 56 hits hold nine, so the interval is 1.8
    // - 9 * 0.12 = 0.72 and the acceleration 1 + 9 * 0.12 = 2.08.
    QVERIFY(qAbs(e.spawnInterval() - 0.72) < 1e-12);
    QVERIFY(qAbs(e.acceleration() - 2.08) < 1e-12);
}

void TestGameEngine::backspace() {
    ManualClock clock;
    // Two draws keep the order of three words; the rest make "abc" slow and "abd" fast, while "xy"
    // stays in the queue.
    GameEngine e(level(words({"abc", "abd", "xy"}), "L"),
                 env(clock, scripted({keepOrder, keepOrder, 0.5, 0.0, 0.1, 0.5, 0.99, 0.2})));
    e.start();
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.backspace(); // nothing typed: nothing happens
    QCOMPARE(spy.count(), 0);
    typeAll(e, "ab");
    for (int i = 0; i < 5; ++i)
        tick(e, clock);
    e.backspace(); // "a" aims at the word that is lowest now
    QCOMPARE(e.buffer(), QStringLiteral("a"));
    QCOMPARE(e.activeWord()->text, QStringLiteral("abd"));
    e.backspace();
    QVERIFY(!e.activeID());
    // Taking letters back neither undoes correct keys nor counts as errors, so accuracy stays as
    // it was.
    QCOMPARE(e.correctKeys(), 2);
    QCOMPARE(e.errors(), 0);
}

void TestGameEngine::burstsOutliveTheRun() {
    ManualClock clock;
    GameEngine e(level(words({"ab"})), env(clock));
    e.start();
    // The only word is on the board, so clearing it ends the run while its burst is still showing.
    QVERIFY(e.words().size() == 1);
    typeAll(e, "ab");
    QCOMPARE(e.state(), GameState::over);
    QCOMPARE(e.bursts().size(), std::size_t(1));
    QSignalSpy spy(&e, &GameEngineBase::changed);
    // The burst's timer has to fire although the run is over and the ticker has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(e.bursts().empty(), 1000);
    QVERIFY(spy.count() >= 1);

    // A restart clears the board; the old burst's timer then finds nothing to remove.
    e.start();
    typeAll(e, "ab");
    e.start();
    QVERIFY(e.bursts().empty());
    QTest::qWait(60);
    QVERIFY(e.bursts().empty());
}

// A page that closes right after a word was cleared leaves no timer of its bursts behind.
void TestGameEngine::noBurstTimerOutlivesTheEngine() {
    const auto timersOf = [](QObject* o) {
        return QAbstractEventDispatcher::instance()->registeredTimers(o).size();
    };
    const auto singleShots = [&] {
        qsizetype n = 0; // QTimer::singleShot keeps its timer on an object of the dispatcher
        for (QObject* o : QAbstractEventDispatcher::instance()->children())
            n += timersOf(o);
        return n;
    };
    ManualClock clock;
    // Timers that are already there are counted first, so only those added by the engine can make
    // a difference.
    const qsizetype before = singleShots();
    auto* e = new GameEngine(level(words({"ab", "cd"})), env(clock));
    e->start();
    typeAll(*e, "ab");
    QCOMPARE(e->bursts().size(), std::size_t(1));
    e->dispose();
    delete e;
    // No event loop has run since the word was cleared, so a timer left behind could not have
    // expired unnoticed.
    QCOMPARE(singleShots(), before);
}

void TestGameEngine::leaveEmptiesTheBoard() {
    ManualClock clock;
    GameEngine e(level(words({"ab", "cd", "ef"})), env(clock));
    e.start();
    // Clears "ab" and begins "cd", so there are a score, a burst and a typed letter for leave() to
    // wipe.
    typeAll(e, "abc");
    tick(e, clock);
    e.leave();
    QCOMPARE(e.state(), GameState::ready);
    QVERIFY(e.words().empty());
    QVERIFY(e.bursts().empty());
    QVERIFY(e.queue().empty());
    QCOMPARE(e.score(), 0);
    QCOMPARE(e.lives(), 3);
    QCOMPARE(e.elapsed(), 0.0);
    QVERIFY(!e.tickerRunning());
    // After leaving, the engine is ready but not playing, so keys are ignored until the next
    // start().
    e.type(u"c");
    QCOMPARE(e.buffer(), QString());
}

void TestGameEngine::untypeablePinyinIsHarmless() {
    ManualClock clock;
    // An empty pinyin must not count as already finished, ü is not a letter the engine accepts,
    // and a lone surrogate is not a letter at all.
    std::vector<GameWord> ws{word("x", ""), word("y", QString::fromUtf16(u"l\u00fc")),
                             word("z", QString(QChar(0xD800)))};
    GameEngine e(level(ws, "L", 1000, 0.01), env(clock));
    e.start();
    typeAll(e, "lu");
    // The l fits the second word, but the u does not match its ü, so it is one error and the
    // buffer stays.
    QCOMPARE(e.buffer(), QStringLiteral("l"));
    QCOMPARE(e.errors(), 1);
    while (e.state() == GameState::playing && e.elapsed() < 5)
        tick(e, clock);
    // Nothing can be typed to the end, so the three words fall out and use up the three lives.
    QCOMPARE(e.state(), GameState::over);
    QCOMPARE(e.hits(), 0);
}

QTEST_GUILESS_MAIN(TestGameEngine)
#include "tst_game_engine.moc"
