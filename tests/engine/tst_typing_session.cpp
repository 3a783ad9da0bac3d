/*
 * Takes TypingSession through its phases, ready, running, paused and finished, with short lessons
 * typed key by key. Two kinds of time are in play: the run is measured by a ManualClock that moves
 * only when told to, while the error flash ends on a real timer, so flash tests have to wait in
 * the event loop. Signal counts matter as much as values, since input that is ignored must not
 * notify. In each test the clock is declared before the session, which goes on reading it, and so
 * outlives it.
 */
#include "engine/typing_session.h"

#include <QSignalSpy>
#include <QTest>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {
PracticeUnit typed(const QString& c, const QString& req, std::optional<QString> py = std::nullopt) {
    return {c, req, std::move(py), false};
}
// Without a required text the unit asks for no key, and the session steps over it by itself.
PracticeUnit shown(const QString& c) {
    return {c, std::nullopt, std::nullopt, false};
}
// The final true marks the end of a line; this is what moves currentLineID() on.
PracticeUnit lineBreak() {
    return {"\n", std::nullopt, std::nullopt, true};
}

LessonData lesson(PracticeMode mode, std::vector<PracticeUnit> units) {
    return LessonData("l1", mode, "标题", "", 1, "", std::move(units));
}
// The closing mark needs no key, so the o of "hao" ends the run.
LessonData hao() {
    return lesson(PracticeMode::chinese, {typed("好", "hao", "hǎo"), shown("。")});
}
// Three units to type with a comma between them that is passed over; they cover lower case, upper
// case and space.
LessonData abc() {
    return lesson(PracticeMode::words,
                  {typed("a", "a"), shown(","), typed("B", "B"), typed(" ", " ")});
}

// Keeps the real waits short in tests that have to outlast a flash.
constexpr auto shortFlash = 40ms;
} // namespace

class TestTypingSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pinyinRule_data();
    void pinyinRule();
    void exactRule_data();
    void exactRule();
    void ignoredInputStartsClockSilently();
    void autoUnitsArePassedOver();
    void flashLastsUntilAfterTheLatestWrongKey();
    void shortRunFinishesAtHalfASecond();
    void pauseAndResumeStopTheClock();
    void wallClockChangesDoNotCount_data();
    void wallClockChangesDoNotCount();
    void phaseGuards();
    void backspace();
    void nothingToTypeIsFinishedAtCreation();
    void restartResetsEverything();
    void lineAndKeyHints();
    void disposeSilences();
};

void TestTypingSession::pinyinRule_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("results"); // InputResult per key
    QTest::addColumn<QString>("typedPinyin");
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("completed");
    const int ok = int(InputResult::correct), bad = int(InputResult::wrong),
              skip = int(InputResult::ignored);
    // The typed pinyin is empty at the end because completing the unit clears it.
    QTest::newRow("upper-case accepted")
        << QStringList{"H", "a", "o"} << QList<int>{ok, ok, ok} << "" << 3 << 0 << 1;
    // A wrong letter is counted but not added, so "ha" stays and the learner can go straight on
    // with o.
    QTest::newRow("wrong letter keeps prefix")
        << QStringList{"h", "a", "p"} << QList<int>{ok, ok, bad} << "ha" << 2 << 1 << 0;
    // Ignored input enters neither count; "ha" is refused as a whole because a single call may
    // bring only one letter.
    QTest::newRow("space, punctuation, two letters ignored")
        << QStringList{" ", ",", "ha", "ü"} << QList<int>{skip, skip, skip, skip} << "" << 0 << 0
        << 0;
    // Unlike punctuation, a digit counts as an attempt and is wrong.
    QTest::newRow("digit judged") << QStringList{"1"} << QList<int>{bad} << "" << 0 << 1 << 0;
}

void TestTypingSession::pinyinRule() {
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, results);
    ManualClock clock;
    TypingSession s(hao(), clock, shortFlash);
    // The two lists run in parallel, so a new row needs one result for each key.
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(int(s.input(keys[i])), results[i]);
    QTEST(s.typedPinyin().toString(), "typedPinyin");
    QTEST(s.correctKeys(), "correct");
    QTEST(s.wrongKeys(), "wrong");
    QTEST(s.completedUnits(), "completed");
}

void TestTypingSession::exactRule_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("exact") << "a" << int(InputResult::correct);
    // Exact units do not fold case, whereas the pinyin rule accepts H for h.
    QTest::newRow("case matters") << "A" << int(InputResult::wrong);
    QTest::newRow("other") << "s" << int(InputResult::wrong);
}

void TestTypingSession::exactRule() {
    QFETCH(QString, key);
    QFETCH(int, result);
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    QCOMPARE(int(s.input(key)), result);
    // Space against a space unit is correct.
    TypingSession space(lesson(PracticeMode::articles, {typed(" ", " ")}), clock);
    QCOMPARE(space.input(u" "), InputResult::correct);
}

void TestTypingSession::ignoredInputStartsClockSilently() {
    ManualClock clock;
    TypingSession s(hao(), clock, shortFlash);
    QSignalSpy spy(&s, &TypingSession::changed);
    QCOMPARE(s.input(u","), InputResult::ignored);
    QCOMPARE(spy.count(), 0);
    // The ignored comma has started the run although no signal was sent, so the 1500 ms below
    // count from it.
    QCOMPARE(s.phase(), SessionPhase::running);
    clock.advanceMs(1500);
    QCOMPARE(s.elapsed(), 1.5);
    QCOMPARE(s.input(u"h"), InputResult::correct);
    QCOMPARE(spy.count(), 1);
}

void TestTypingSession::autoUnitsArePassedOver() {
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    QCOMPARE(s.input(u"a"), InputResult::correct);
    QCOMPARE(s.index(), 2); // the comma was passed over
    QCOMPARE(s.nextKey(), QStringLiteral("B"));
    QVERIFY(s.needsShift());
    QCOMPARE(s.input(u"B"), InputResult::correct);
    QVERIFY(!s.needsShift());
    QCOMPARE(s.completedUnits(), 2);
    // Only units that need typing count: a and B are done out of a, B and space; the comma is left
    // out.
    QCOMPARE(s.progress(), 2.0 / 3.0);
}

void TestTypingSession::flashLastsUntilAfterTheLatestWrongKey() {
    ManualClock clock;
    // Long enough that a wait overshooting on a loaded machine still lands inside the flash.
    constexpr auto flash = 400ms;
    TypingSession s(abc(), clock, flash);
    QSignalSpy spy(&s, &TypingSession::changed);
    QCOMPARE(s.input(u"x"), InputResult::wrong);
    QCOMPARE(spy.count(), 1);
    QVERIFY(s.errorFlash());
    QCOMPARE(*s.wrongKey(), QStringLiteral("x"));
    // The first flash would end at 400 ms. The second key comes at about 250 ms and stretches it
    // to about 650 ms, so the check at about 500 ms tells a renewed flash from one that kept its
    // first end.
    QTest::qWait(250);
    QCOMPARE(s.input(u"y"), InputResult::wrong);
    QTest::qWait(250); // past the first key's flash, inside the second's
    QVERIFY(s.errorFlash());
    QCOMPARE(*s.wrongKey(), QStringLiteral("y"));
    QTRY_VERIFY_WITH_TIMEOUT(!s.errorFlash(), 2000);
    QVERIFY(!s.wrongKey());
    QCOMPARE(spy.count(), 3); // two flashes and one end
}

void TestTypingSession::shortRunFinishesAtHalfASecond() {
    ManualClock clock;
    TypingSession s(hao(), clock, shortFlash);
    // The run starts with the h and the clock stands still until the a, so only 300 ms pass in
    // all.
    for (QStringView k : {u"h", u"a"})
        s.input(k);
    clock.advanceMs(300);
    QCOMPARE(s.input(u"o"), InputResult::correct);
    QVERIFY(s.finished());
    QCOMPARE(s.phase(), SessionPhase::finished);
    // The measured 300 ms are raised to the minimum of 500 ms.
    QCOMPARE(s.finalElapsedMs(), qint64(500));
    QCOMPARE(s.elapsed(), 0.5);
    // The live speed is 0 for so short a run, while the record below gives it a duration of 1 s:
    // one character in 1/60 minute makes 60.
    QCOMPARE(s.speed(), 0.0);
    QCOMPARE(s.typedPinyin(), QStringView());
    clock.advanceMs(5000);
    QCOMPARE(s.elapsed(), 0.5); // frozen
    const PracticeRecord r = s.makeRecord();
    QCOMPARE(r.duration, 1.0);
    QCOMPARE(r.speed, 60.0);
    QCOMPARE(r.characters, 1);
    QCOMPARE(r.accuracy, 100.0);
    QCOMPARE(r.mode, PracticeMode::chinese);
    QCOMPARE(r.lessonID, QStringLiteral("l1"));
    QCOMPARE(r.lessonTitle, QStringLiteral("标题"));
    // The clock has moved 5 s since the finish, so id and date are taken when makeRecord() is
    // called, not when the run ended.
    QCOMPARE(r.id, QString::number(clock.nowMicros()));
    QCOMPARE(r.date.microsSinceEpoch(), clock.nowMicros());
    QVERIFY(!r.date.isUtc());
    QVERIFY(!r.score);
}

void TestTypingSession::pauseAndResumeStopTheClock() {
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    s.input(u"a");
    clock.advanceMs(1000);
    QSignalSpy spy(&s, &TypingSession::changed);
    s.togglePause();
    QCOMPARE(s.phase(), SessionPhase::paused);
    clock.advanceMs(60'000);
    QCOMPARE(s.elapsed(), 1.0);
    // A key does not end a pause; it is dropped without being judged.
    QCOMPARE(s.input(u"B"), InputResult::ignored);
    s.togglePause();
    clock.advanceMs(1000);
    QCOMPARE(s.elapsed(), 2.0);
    // One completed unit in 2 s of running time makes 30 a minute; the paused minute is left out.
    QCOMPARE(s.speed(), 30.0);
    // One signal for each toggle, none for the key ignored in between.
    QCOMPARE(spy.count(), 2);
    s.input(u"X");
    s.input(u"B");
    // a and B are right and X is wrong: two of three keys.
    QCOMPARE(s.accuracy(), 200.0 / 3.0);
}

void TestTypingSession::wallClockChangesDoNotCount_data() {
    QTest::addColumn<qint64>("jumpMs");
    QTest::newRow("set back an hour") << qint64(-3'600'000);
    QTest::newRow("set forward a day") << qint64(86'400'000);
}

// The user sets the clock in the middle of a run: the run's duration and speed follow the time
// that passed, not the wall clock; the record is dated by the wall clock.
void TestTypingSession::wallClockChangesDoNotCount() {
    QFETCH(qint64, jumpMs);
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    s.input(u"a");
    clock.advanceMs(1000);
    // Moves the wall clock alone; advanceMs() is what makes time pass for the run.
    clock.jumpWallMs(jumpMs);
    QCOMPARE(s.elapsed(), 1.0);
    clock.advanceMs(1000);
    s.input(u"B");
    s.input(u" ");
    QVERIFY(s.finished());
    QCOMPARE(s.elapsed(), 2.0);
    const PracticeRecord r = s.makeRecord();
    QCOMPARE(r.duration, 2.0);
    QCOMPARE(r.speed, r.characters / (2.0 / 60.0));
    // The date does follow the jump, so it may lie an hour before or a day after the true time of
    // the run.
    QCOMPARE(r.date.microsSinceEpoch(), clock.nowMicros());
}

void TestTypingSession::phaseGuards() {
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    QSignalSpy spy(&s, &TypingSession::changed);
    s.pause(); // ready: nothing
    // Neither call may start the run: the phase stays ready and no time is counted.
    s.resume();
    QCOMPARE(s.phase(), SessionPhase::ready);
    QCOMPARE(s.elapsed(), 0.0);
    for (QStringView k : {u"a", u"B", u" "})
        s.input(k);
    QVERIFY(s.finished());
    // Drops the signals of the typing above, so that the final count covers the finished phase
    // only.
    spy.clear();
    s.togglePause();
    QCOMPARE(s.phase(), SessionPhase::finished);
    QCOMPARE(s.input(u"a"), InputResult::ignored);
    QCOMPARE(spy.count(), 0);
}

void TestTypingSession::backspace() {
    ManualClock clock;
    TypingSession s(hao(), clock, shortFlash);
    QSignalSpy spy(&s, &TypingSession::changed);
    s.backspace(); // nothing typed: no notification
    QCOMPARE(spy.count(), 0);
    s.input(u"h");
    s.input(u"a");
    s.backspace();
    QCOMPARE(s.typedPinyin().toString(), QStringLiteral("h"));
    QCOMPARE(s.correctKeys(), 2); // once judged correct, stays counted
    QCOMPARE(s.nextKey(), QStringLiteral("a"));
    // h, a and the one effective backspace; the first backspace had nothing to remove.
    QCOMPARE(spy.count(), 3);

    TypingSession english(abc(), clock, shortFlash);
    QSignalSpy englishSpy(&english, &TypingSession::changed);
    english.input(u"a");
    // An exact unit is complete after its single key, so there is no half-typed text to remove,
    // and backspace does not reopen the unit before.
    english.backspace();
    QCOMPARE(english.index(), 2);
    QCOMPARE(englishSpy.count(), 1);
}

void TestTypingSession::nothingToTypeIsFinishedAtCreation() {
    ManualClock clock;
    // Both units are passed over while the session is built, which leaves it finished before any
    // key. The 500 ms minimum holds here too.
    TypingSession s(lesson(PracticeMode::chinese, {shown("。"), lineBreak()}), clock, shortFlash);
    QVERIFY(s.finished());
    QCOMPARE(s.finalElapsedMs(), qint64(500));
    // With no units to type and no keys judged both ratios would divide by zero; progress is then
    // 0 and accuracy 100.
    QCOMPARE(s.progress(), 0.0);
    QCOMPARE(s.accuracy(), 100.0);
    QVERIFY(!s.nextKey());
}

void TestTypingSession::restartResetsEverything() {
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    s.input(u"a");
    s.input(u"x");
    // Kept to show that restart() raises the token further instead of setting it back with the
    // other counters.
    const int token = s.flashToken();
    QSignalSpy spy(&s, &TypingSession::changed);
    s.restart();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(s.phase(), SessionPhase::ready);
    QCOMPARE(s.index(), 0);
    QCOMPARE(s.correctKeys() + s.wrongKeys() + s.completedUnits(), 0);
    QVERIFY(!s.errorFlash());
    QVERIFY(s.flashToken() > token);
    QVERIFY(!s.startedAtMicros());
    QCOMPARE(s.elapsed(), 0.0);
    QTest::qWait(int(shortFlash.count()) + 20); // the old flash end must not notify
    QCOMPARE(spy.count(), 1);
}

void TestTypingSession::lineAndKeyHints() {
    ManualClock clock;
    TypingSession s(
        lesson(PracticeMode::chinese, {typed("你", "ni", "nǐ"), shown("，"), lineBreak(),
                                       typed("好", "hao", "hǎo"), lineBreak()}),
        clock, shortFlash);
    QCOMPARE(s.currentLineID(), 0);
    QCOMPARE(s.nextKey(), QStringLiteral("n"));
    QVERIFY(!s.needsShift());
    s.input(u"n");
    s.input(u"i");
    // Completing the first unit skips two more, the comma and the line break, so the index goes
    // from 0 to 3.
    QCOMPARE(s.index(), 3);
    QCOMPARE(s.currentLineID(), 1);
    QCOMPARE(s.nextKey(), QStringLiteral("h"));
    for (QStringView k : {u"h", u"a", u"o"})
        s.input(k);
    QVERIFY(s.finished());
    QCOMPARE(s.currentLineID(), 1); // past the end: the last line
    QVERIFY(!s.nextKey());
}

void TestTypingSession::disposeSilences() {
    ManualClock clock;
    TypingSession s(abc(), clock, shortFlash);
    int notified = 0;
    connect(&s, &TypingSession::changed, this, [&] { ++notified; });
    s.input(u"x");
    QCOMPARE(notified, 1);
    // Called while the flash of x is still on: its end, due within the wait below, would otherwise
    // be a second notification. Keys typed later stay silent too.
    s.dispose();
    QTest::qWait(int(shortFlash.count()) + 20);
    s.input(u"a");
    QCOMPARE(notified, 1);
}

QTEST_GUILESS_MAIN(TestTypingSession)
#include "tst_typing_session.moc"
