/*
 * Checks the behaviour that the game engines share through GameEngineBase, using SpeedRunEngine,
 * TileEngine and GameEngine as examples. Most engines here run on a ManualClock: a test calls
 * start(), types with type() or typeAll(), and moves time with tick(), which advances the clock
 * and then runs one ticker step. Without an event loop the engine's own ticker cannot fire in
 * between, so elapsed times are exact. The error flash and the bursts use real 30 ms timers, and
 * the tests about them wait with the event loop running. Spies on changed() are attached at the
 * point from which notifications count.
 */
#include "engine/game_engine.h"
#include "engine/speed_run_engine.h"
#include "engine/tile_engine.h"
#include "game_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace keyquill;
using namespace gamefix;

// The slots share no state: each one that needs an engine builds its own, along with its clock.
class TestGameBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void letterFilter_data();
    void letterFilter();
    void refusedKeysChangeNothing();
    void wordPointsAndComboBonus();
    void recordOfARun();
    void accuracy_data();
    void accuracy();
    void kindTextsAndRecordNames();
    void pauseAndResume();
    void lateTicksAreClamped();
    void wallClockChangesDoNotCount();
    void setLevel();
    void speedMultiplierIsClamped_data();
    void speedMultiplierIsClamped();
    void timeLimitEndsTheRun();
    void flashLastsAfterTheLatestError();
    void disposeSilencesEverything();
    void realTickerAdvancesTheClock();
};

void TestGameBase::letterFilter_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("letter"); // empty: refused
    QTest::newRow("lower") << "a"
                           << "a";
    QTest::newRow("upper") << "Q"
                           << "q";
    QTest::newRow("digit") << "5"
                           << "";
    QTest::newRow("space") << " "
                           << "";
    QTest::newRow("accented") << "é"
                              << "";
    QTest::newRow("two letters") << "ab"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "";
    QTest::newRow("control") << QString(QChar(0x01)) << "";
    // The filter judges the lower-cased text, so a character from outside ASCII passes if it
    // becomes a plain letter.
    QTest::newRow("kelvin sign lower-cases to k") << QString(QChar(0x212A)) << "k";
    // U+0130 turns into i followed by a combining dot, two code units, and is refused like any
    // other pair.
    QTest::newRow("dotted capital I lower-cases to two") << QString(QChar(0x0130)) << "";
}

void TestGameBase::letterFilter() {
    QFETCH(QString, key);
    QFETCH(QString, letter);
    const auto got = GameEngineBase::letterFor(key);
    // A refused key becomes a null string, which QString treats as equal to the empty one in the
    // table.
    QCOMPARE(got ? QString(QChar(*got)) : QString(), letter);
}

void TestGameBase::refusedKeysChangeNothing() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"cat"})), env(clock));
    e.start();
    // The spy is attached after start(), so the notification of the start is not counted.
    QSignalSpy spy(&e, &GameEngineBase::changed);
    // "ca" is refused although the word begins with it: one call takes one letter.
    for (const QString& key : {QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("ca"),
                               QStringLiteral("é"), QString()})
        e.type(key);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(e.errors(), 0);
    QVERIFY(!e.errorFlash());
    e.type(u"C");
    QCOMPARE(e.buffer(), QStringLiteral("c"));
}

void TestGameBase::wordPointsAndComboBonus() {
    // Chinese words earn 12 points per character but at least 24, so 好 and 你好 score the same and
    // 图书馆 gets 36. English words earn 10 per letter.
    QCOMPARE(wordPoints(word("好", "hao", true)), 24);
    QCOMPARE(wordPoints(word("你好", "nihao", true)), 24);
    QCOMPARE(wordPoints(word("图书馆", "tushuguan", true)), 36);
    QCOMPARE(wordPoints(word("apple", "apple")), 50);
    QCOMPARE(wordPoints(word(QString::fromUcs4(U"\U00020000"), "a", true)), 24); // code units

    ManualClock clock;
    // A speed run goes on after its only word is finished, so the same two letters can be typed
    // five times in a row.
    SpeedRunEngine e(level(words({"ab"})), env(clock));
    e.start();
    QList<int> scores;
    for (int i = 0; i < 5; ++i) {
        typeAll(e, "ab");
        scores << e.score();
    }
    // 20 points each, plus twice the combo after the hit: +2 for the first, +10 for the fifth.
    QCOMPARE(scores, (QList<int>{22, 46, 72, 100, 130}));
    QCOMPARE(e.combo(), 5);
    QCOMPARE(e.maxCombo(), 5);
}

void TestGameBase::recordOfARun() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"ab"}), "L7"), env(clock));
    e.start();
    for (int i = 0; i < 8; ++i) // 0.4 s of play
        tick(e, clock);
    typeAll(e, "ab");
    QVERIFY(qAbs(e.elapsed() - 0.4) < 1e-9);
    const PracticeRecord r = e.makeRecord();
    // The 0.4 s played are raised to one second, and the speed follows from that: 1 word in 1 s is
    // 60 a minute, where 0.4 s would give 150.
    QCOMPARE(r.duration, 1.0);
    QCOMPARE(r.speed, 60.0);
    // The record counts finished words here, not the two letters typed.
    QCOMPARE(r.characters, 1);
    QCOMPARE(r.mode, PracticeMode::game);
    QCOMPARE(r.lessonID, QStringLiteral("game-speed-L7"));
    QCOMPARE(r.lessonTitle, QStringLiteral("极速冲浪 · 三年级上册 · 第一关"));
    QCOMPARE(r.score, std::optional(22));
    QCOMPARE(r.id, QString::number(clock.nowMicros()));
    QCOMPARE(r.date, DateTime::fromMicros(clock.nowMicros()));

    for (int i = 0; i < 40; ++i) // 2.4 s in all
        tick(e, clock);
    QVERIFY(qAbs(e.makeRecord().duration - 2.4) < 1e-9);
    // Beyond one second the real time is used: 1 word in 2.4 s is 60 / 2.4 = 25 a minute.
    QVERIFY(qAbs(e.makeRecord().speed - 25.0) < 1e-9);
}

// The user sets the clock back an hour, then forward a day, in the middle of a game: the game
// clock follows the time that passed; the record is dated by the wall clock.
void TestGameBase::wallClockChangesDoNotCount() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"ab"}), "L7"), env(clock));
    e.start();
    for (int i = 0; i < 8; ++i)
        tick(e, clock);
    clock.jumpWallMs(-3'600'000);
    for (int i = 0; i < 8; ++i)
        tick(e, clock);
    clock.jumpWallMs(86'400'000);
    for (int i = 0; i < 8; ++i)
        tick(e, clock);
    // 24 steps of 50 ms make 1.2 s; neither jump of the wall clock may show up in it.
    QVERIFY(qAbs(e.elapsed() - 1.2) < 1e-9);
    QCOMPARE(e.makeRecord().date, DateTime::fromMicros(clock.nowMicros()));
}

void TestGameBase::accuracy_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("accuracy");
    // No key pressed counts as 100%, which also avoids dividing by zero.
    QTest::newRow("no keys") << "" << 100.0;
    // The z in the middle must leave the typed "abcde" in place, or the f after it would be
    // refused too and the result would fall below 90.
    QTest::newRow("9 accepted, 1 rejected") << "abcdezfghi" << 90.0;
    QTest::newRow("only rejected") << "zz" << 0.0;
    QTest::newRow("2 of 3, not rounded") << "abz" << 200.0 / 3;
}

void TestGameBase::accuracy() {
    QFETCH(QString, keys);
    ManualClock clock;
    SpeedRunEngine e(level(words({"abcdefghi"})), env(clock));
    e.start();
    typeAll(e, keys);
    QTEST(e.makeRecord().accuracy, "accuracy");
}

void TestGameBase::kindTextsAndRecordNames() {
    GameLevel l = level({}, "g3-1");
    // The falling game has no kind part in its record id, while the other kinds put theirs before
    // the level id.
    QCOMPARE(recordIDFor(GameKind::falling, l), QStringLiteral("game-g3-1"));
    QCOMPARE(recordIDFor(GameKind::mole, l), QStringLiteral("game-mole-g3-1"));
    QCOMPARE(recordIDFor(GameKind::tiles, l), QStringLiteral("game-tiles-g3-1"));
    // When the textbook and the level have the same title, the record shows it once.
    l.textbookTitle = l.title;
    QCOMPARE(recordTitleFor(l, GameKind::mole), QStringLiteral("打地鼠 · 第一关"));
    QCOMPARE(gameKindTitle(GameKind::tiles), QStringLiteral("词块消消乐"));
    QCOMPARE(gameKindSubtitle(GameKind::speed), QStringLiteral("60 秒连续冲刺"));
    QVERIFY(!gameKindTimeLimit(GameKind::falling));
    QCOMPARE(gameKindTimeLimit(GameKind::tiles), std::optional(90.0));
    QCOMPARE(gameSpeedTitle(GameSpeed::relaxed), QStringLiteral("慢速"));
    QCOMPARE(gameSpeedMultiplier(GameSpeed::fast), 1.36);
}

void TestGameBase::pauseAndResume() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"ab"})), env(clock));
    QSignalSpy spy(&e, &GameEngineBase::changed);
    // Before a start both calls must do nothing, not even send a notification.
    e.pause();
    e.resume();
    QCOMPARE(e.state(), GameState::ready);
    QCOMPARE(spy.count(), 0);

    e.start();
    tick(e, clock);
    e.resume(); // while playing: nothing
    e.pause();
    QCOMPARE(e.state(), GameState::paused);
    e.type(u"a"); // keys are not taken while paused
    QCOMPARE(e.buffer(), QString());
    clock.advanceMs(10 * 60 * 1000);
    e.runTick(); // the ticker keeps running but does nothing
    QCOMPARE(e.elapsed(), 0.05);
    e.resume();
    QCOMPARE(e.state(), GameState::playing);
    // The step is kept below the 50 ms limit on purpose. If any of the ten paused minutes leaked
    // in, it would count as 50 ms and elapsed() would be 0.10 instead of 0.07.
    tick(e, clock, 20'000);
    QVERIFY(qAbs(e.elapsed() - 0.07) < 1e-9); // the pause never counted

    // Once over, pause does nothing either.
    for (int i = 0; i < 1300; ++i)
        tick(e, clock);
    // 1300 steps of 50 ms are 65 s, enough to pass the 60 s limit of a speed run.
    QCOMPARE(e.state(), GameState::over);
    e.pause();
    QCOMPARE(e.state(), GameState::over);
}

void TestGameBase::lateTicksAreClamped() {
    ManualClock clock;
    TileEngine e(level(words({"ab"})), env(clock));
    e.start();
    tick(e, clock, 2'000'000); // a two-second stall
    // A step counts for at most 0.05 s, so a stall does not eat up the player's time.
    QCOMPARE(e.elapsed(), 0.05);
    clock.advanceMicros(-1000); // a clock stepping back never runs the game backwards
    e.runTick();
    QCOMPARE(e.elapsed(), 0.05);
}

void TestGameBase::setLevel() {
    ManualClock clock;
    TileEngine e(level(words({"ab", "cd"}), "A"), env(clock));
    e.start();
    typeAll(e, "a");
    QSignalSpy spy(&e, &GameEngineBase::changed);
    // The id alone decides: the new word list is ignored, and the run goes on with its typed
    // letter.
    e.setLevel(level(words({"xy"}), "A")); // same id: kept as it is
    QCOMPARE(spy.count(), 0);
    QCOMPARE(e.state(), GameState::playing);
    QCOMPARE(e.buffer(), QStringLiteral("a"));
    QCOMPARE(e.level().words.size(), std::size_t(2));

    // A different id drops the run: tiles, buffer and ticker are gone and the engine waits for a
    // new start(). The screen size already follows the three new words.
    e.setLevel(level(words({"x", "y", "z"}), "B"));
    QVERIFY(spy.count() >= 1);
    QCOMPARE(e.state(), GameState::ready);
    QCOMPARE(e.level().id, QStringLiteral("B"));
    QCOMPARE(e.buffer(), QString());
    QVERIFY(e.tiles().empty());
    QVERIFY(!e.tickerRunning());
    QCOMPARE(e.screenSize(), 3);
}

void TestGameBase::speedMultiplierIsClamped_data() {
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("stored");
    QTest::newRow("too fast") << 2.0 << 1.6;
    QTest::newRow("too slow") << 0.3 << 0.5;
    QTest::newRow("relaxed") << 0.72 << 0.72;
    // NaN fails every comparison, so limiting to 0.5 and 1.6 alone would not catch it; it becomes
    // the normal speed, 1.0.
    QTest::newRow("not a number") << qQNaN() << 1.0;
}

void TestGameBase::speedMultiplierIsClamped() {
    QFETCH(double, given);
    ManualClock clock;
    GameEngine e(level({}), env(clock));
    e.setSpeedMultiplier(given);
    QTEST(e.speedMultiplier(), "stored");
}

void TestGameBase::timeLimitEndsTheRun() {
    ManualClock clock;
    TileEngine e(level(words({"ab"})), env(clock));
    e.start();
    QCOMPARE(e.remainingSeconds(), 90.0);
    typeAll(e, "ab"); // every word cleared, and the screen refilled
    // 47 ms does not divide 90 s evenly, so the run ends on the first step past the limit: 1915
    // steps make 90.005 s.
    while (e.state() == GameState::playing)
        tick(e, clock, 47'000);
    QVERIFY(e.elapsed() >= 90.0 && e.elapsed() < 90.05);
    QCOMPARE(e.remainingSeconds(), 0.0);
    QVERIFY(e.timeUp());
    QVERIFY(e.ended());
    QVERIFY(!e.tickerRunning());
    // Running out of time does not count as clearing the level, although the typed word was
    // finished.
    QVERIFY(!e.clearedAllWords());
    e.type(u"a");
    QCOMPARE(e.buffer(), QString());

    // The falling game has no time limit, and remainingSeconds() is 0 for it even while it is
    // being played.
    GameEngine falling(level(words({"ab"})), env(clock));
    falling.start();
    tick(falling, clock);
    QCOMPARE(falling.remainingSeconds(), 0.0);
}

void TestGameBase::flashLastsAfterTheLatestError() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"ab"})), env(clock));
    e.start();
    e.type(u"z");
    QVERIFY(e.errorFlash());
    QTest::qWait(20);
    e.type(u"z"); // the flash now lasts until 30 ms after this one
    QTest::qWait(20);
    // About 40 ms after the first error but 20 ms after the second: the flash is still on only if
    // the second error restarted its time.
    QVERIFY(e.errorFlash());
    QTRY_VERIFY_WITH_TIMEOUT(!e.errorFlash(), 1000);
    QCOMPARE(e.errors(), 2);
    QCOMPARE(e.buffer(), QString());
    QCOMPARE(e.combo(), 0);

    // A restart ends the flash at once.
    e.type(u"z");
    // start() has to switch the flash off itself, because its 30 ms are not over yet.
    e.start();
    QVERIFY(!e.errorFlash());
}

void TestGameBase::disposeSilencesEverything() {
    ManualClock clock;
    GameEngine e(level(words({"ab", "cd"})), env(clock));
    e.start();
    typeAll(e, "z");  // flash pending
    typeAll(e, "ab"); // burst pending
    QCOMPARE(e.bursts().size(), std::size_t(1));
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.dispose();
    QVERIFY(e.disposed());
    QVERIFY(!e.tickerRunning());
    // 80 ms outlast both pending timers of 30 ms, so a notification from either would have reached
    // the spy.
    QTest::qWait(80);
    QCOMPARE(spy.count(), 0);
    e.start(); // even a call after dispose stays silent and starts no ticker
    QVERIFY(!e.tickerRunning());
    QCOMPARE(spy.count(), 0);
}

void TestGameBase::realTickerAdvancesTheClock() {
    // No environment is passed, so this engine uses its default clock and its own ticker, which
    // needs the event loop.
    SpeedRunEngine e(level(words({"ab"})));
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.start();
    QVERIFY(e.tickerRunning());
    QTRY_VERIFY_WITH_TIMEOUT(e.elapsed() > 0.0, 2000);
    // A step adds at most maxTimeStep and is announced by changed(), so the number of signals
    // bounds the time played, however late the ticks arrive.
    QVERIFY(e.elapsed() <= GameEngineBase::maxTimeStep * spy.count());
}

QTEST_GUILESS_MAIN(TestGameBase)
#include "tst_game_base.moc"
