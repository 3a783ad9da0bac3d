/*
 * Feeds letters to a SpeedRunEngine and moves a manual clock, then reads back the current word,
 * the words on view after it, the counters and the key statistics. The engine has no current word
 * before start() or after leave(). Every slot builds its own clock and engine, so no counter
 * carries over from one test to the next.
 */
#include "engine/speed_run_engine.h"
#include "game_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace keyquill;
using namespace gamefix;

class TestSpeedRunEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundsFollowOneAnother();
    void emptyLevelTimesOut();
    void wrongLetterAndBackspace();
    void lettersAddToTheKeyStatistics();
};

void TestSpeedRunEngine::roundsFollowOneAnother() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"ab", "cd", "ef", "gh", "ij"})), env(clock));
    QVERIFY(!e.current());
    e.start();
    QCOMPARE(e.current()->text, QStringLiteral("ab"));
    // Four words wait behind "ab", but only three are shown: "cd", "ef" and "gh".
    QCOMPARE(e.upcoming().size(), std::size_t(3));
    QCOMPARE(e.upcoming()[0].text, QStringLiteral("cd"));
    // Eight letters finish four words; the last word of a round stands alone, since the next round
    // is not previewed.
    typeAll(e, "abcdefgh");
    QCOMPARE(e.current()->text, QStringLiteral("ij"));
    QVERIFY(e.upcoming().empty());
    typeAll(e, "ij"); // a new shuffled round begins
    QCOMPARE(e.current()->text, QStringLiteral("ab"));
    QCOMPARE(e.upcoming().size(), std::size_t(3));
    QCOMPARE(e.hits(), 5);
    QCOMPARE(e.correctKeys(), 10);
    e.leave();
    QVERIFY(!e.current());
    QVERIFY(e.upcoming().empty());
}

void TestSpeedRunEngine::emptyLevelTimesOut() {
    ManualClock clock;
    SpeedRunEngine e(level({}), env(clock));
    e.start();
    QVERIFY(!e.current());
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.type(u"a");
    // With no word due, a letter is dropped: no signal and no error.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(e.errors(), 0);
    while (e.state() == GameState::playing)
        tick(e, clock);
    QVERIFY(e.timeUp());
    QCOMPARE(e.hits(), 0);
    QVERIFY(!e.clearedAllWords());
}

void TestSpeedRunEngine::wrongLetterAndBackspace() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"abc", "de"})), env(clock));
    e.start();
    typeAll(e, "abc");
    typeAll(e, "d");
    e.type(u"x");
    QCOMPARE(e.buffer(), QStringLiteral("d"));
    // The wrong x costs neither the typed d nor the combo earned by "abc".
    QCOMPARE(e.combo(), 1);
    QCOMPARE(e.errors(), 1);
    e.backspace();
    QCOMPARE(e.buffer(), QString());
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.backspace();
    QCOMPARE(spy.count(), 0);
    // a, b, c and d: deleting the d does not take it back from the count.
    QCOMPARE(e.correctKeys(), 4);
    QCOMPARE(e.errors(), 1);
}

void TestSpeedRunEngine::lettersAddToTheKeyStatistics() {
    ManualClock clock;
    SpeedRunEngine e(level(words({"ab", "ba"})), env(clock));
    e.start();
    e.type(u"a");
    clock.advanceMs(250);
    // The error is charged to b, the expected key, and the interval of b still runs from the a.
    e.type(u"x"); // b was due
    e.type(u"b");
    e.pause();
    clock.advanceMs(2000);
    e.resume();
    e.type(u"b"); // first letter after the pause: untimed
    clock.advanceMs(100);
    e.type(u"a");
    const auto& keys = e.keyStats().keys;
    const KeyEntry& b = keys[std::size_t(keyslots::of(u'b'))];
    QCOMPARE(b.expected, 2u);
    QCOMPARE(b.errors, 1u);
    QCOMPARE(b.commonWrong(), keyslots::of(u'x'));
    QCOMPARE(b.timing.count, 1u);
    QCOMPARE(b.timing.meanMs, 250.0);
    // The opening a has no interval, so the mean is just the 100 ms from b to the second a.
    QCOMPARE(keys[std::size_t(keyslots::of(u'a'))].timing.meanMs, 100.0);
    e.start();
    QVERIFY(e.keyStats().empty());
}

QTEST_GUILESS_MAIN(TestSpeedRunEngine)
#include "tst_speed_run_engine.moc"
