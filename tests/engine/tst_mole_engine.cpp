#include "engine/mole_engine.h"
#include "game_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <set>

using namespace keyquill;
using namespace gamefix;

namespace {
constexpr qint64 step32 = 31'250; // 1/32 s: sums of it are exact
} // namespace

class TestMoleEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lifetime_data();
    void lifetime();
    void startRaisesOneMoleWithFiveLives();
    void fieldHoldsAtMostThreeInFreeHoles();
    void hitBringsTheNextMoleSooner();
    void targetIsTheMoleAboutToDropBack();
    void escapesCostLivesTogether();
    void singleWordAndEmptyLevels();
    void backspaceRetargets();
};

void TestMoleEngine::lifetime_data() {
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<int>("letters");
    QTest::addColumn<double>("seconds");
    QTest::newRow("normal, 7 letters") << 1.0 << 7 << 6.7;
    QTest::newRow("fast, 7 letters") << 1.36 << 7 << 6.7 / 1.36;
    QTest::newRow("relaxed is capped") << 0.72 << 7 << 9.0;
    QTest::newRow("fast, 1 letter is raised") << 1.36 << 1 << 4.8;
}

void TestMoleEngine::lifetime() {
    QFETCH(double, multiplier);
    QFETCH(int, letters);
    ManualClock clock;
    MoleEngine e(level({word("x", QString(letters, u'a'))}), env(clock));
    e.setSpeedMultiplier(multiplier);
    e.start();
    QCOMPARE(e.moles().size(), std::size_t(1));
    QTEST(e.moles()[0].lifetime, "seconds");
    QCOMPARE(e.moles()[0].remaining, e.moles()[0].lifetime);
    QCOMPARE(e.moles()[0].progress(), 1.0);
}

void TestMoleEngine::startRaisesOneMoleWithFiveLives() {
    ManualClock clock;
    // Shuffle keeps the order (two draws), then the hole: index 4 of the nine free holes.
    MoleEngine e(level(words({"ab", "cd", "ef"})),
                 env(clock, scripted({keepOrder, keepOrder, 4.5 / 9})));
    QCOMPARE(e.lives(), 3); // until the first start
    e.start();
    QCOMPARE(e.lives(), 5);
    QCOMPARE(e.moles().size(), std::size_t(1));
    QCOMPARE(e.moles()[0].hole, 4);
    QCOMPARE(e.moles()[0].word.text, QStringLiteral("ab"));
    QCOMPARE(e.spawnInterval(), 2.2);
    tick(e, clock);
    QVERIFY(qAbs(e.moles()[0].progress() - (6.2 - 0.05) / 6.2) < 1e-12);
    e.leave();
    QCOMPARE(e.lives(), 5);
    QVERIFY(e.moles().empty());
}

void TestMoleEngine::fieldHoldsAtMostThreeInFreeHoles() {
    ManualClock clock;
    // Long pinyin keeps moles up for 9 s; a mole is due every 1.05 s.
    std::vector<GameWord> ws;
    for (int i = 0; i < 7; ++i)
        ws.push_back(word(QString::number(i), QString(40, QChar(u'a' + i))));
    MoleEngine e(level(ws, "L", 1, 0.1),
                 env(clock, scripted({}, 0.0))); // always the first free hole
    e.start();
    for (int i = 0; i < 200; ++i) { // 6.25 s: nothing escapes yet
        tick(e, clock, step32);
        QVERIFY(e.moles().size() <= 3);
        std::set<int> holes;
        for (const MoleWord& m : e.moles())
            holes.insert(m.hole);
        QCOMPARE(holes.size(), e.moles().size());
        if (e.moles().size() == 3)
            QVERIFY(e.spawnTimer() <= e.spawnInterval());
    }
    QCOMPARE(e.moles().size(), std::size_t(3));
    QCOMPARE(e.lives(), 5);
    QCOMPARE(e.moles()[2].hole, 2);
}

void TestMoleEngine::hitBringsTheNextMoleSooner() {
    ManualClock clock;
    std::vector<GameWord> ws;
    for (int i = 0; i < 5; ++i)
        ws.push_back(word(QString::number(i), QString(40, QChar(u'a' + i))));
    MoleEngine e(level(ws), env(clock));
    e.start();
    for (int i = 0; i < 150; ++i) // 7.5 s at 2.2 s per mole: the field is full
        tick(e, clock);
    QCOMPARE(e.moles().size(), std::size_t(3));
    QVERIFY(qAbs(e.spawnTimer() - 2.2) < 1e-9); // capped at one interval, not 3.1 s
    // Hit the mole that came last; the next is due half an interval later at the latest.
    typeAll(e, e.moles()[2].word.pinyin);
    QCOMPARE(e.hits(), 1);
    QCOMPARE(e.moles().size(), std::size_t(2));
    QCOMPARE(e.buffer(), QString());
    tick(e, clock);
    QCOMPARE(e.moles().size(), std::size_t(3)); // the saved-up interval brings it at once
    QCOMPARE(e.queue().size(), std::size_t(1));
}

void TestMoleEngine::targetIsTheMoleAboutToDropBack() {
    ManualClock clock;
    MoleEngine e(level(words({"abc", "abd", "zz"}), "L", 1, 0.1), env(clock));
    e.start();
    while (e.moles().size() < 2)
        tick(e, clock);
    e.type(u"a");
    QCOMPARE(e.activeMole()->word.text, QStringLiteral("abc")); // up longer, less time left
    e.type(u"x");
    QCOMPARE(e.errors(), 1);
    QCOMPARE(e.buffer(), QStringLiteral("a"));
    typeAll(e, "bd");
    QCOMPARE(e.hits(), 1);
    QCOMPARE(e.score(), 30 + 2);
    QVERIFY(!e.activeMole());
}

void TestMoleEngine::escapesCostLivesTogether() {
    ManualClock clock;
    // "a" × 10 stays up 7.0 s from t = 0. The second mole comes at t = 1.0625 (a mole is due
    // every 1.05 s, in steps of 1/32 s) and, at the multiplier 1.03, stays up 6.1 / 1.03 s:
    // both drop back in the step that ends at t = 7.0.
    MoleEngine e(level({word("a", "aaaaaaaaaa"), word("b", "b"),
                        word("c", "cccccccccccccccccccccccccccccc")},
                       "L", 1, 0.1),
                 env(clock));
    e.start();
    e.setSpeedMultiplier(1.03);
    e.type(u"a");
    int step = 0;
    while (e.lives() == 5 && step < 300) {
        tick(e, clock, step32);
        ++step;
    }
    QCOMPARE(step, 224);
    QCOMPARE(e.lives(), 3);
    QCOMPARE(e.buffer(), QString()); // the mole being typed got away
    QVERIFY(!e.activeID());
    QCOMPARE(e.combo(), 0);
    QVERIFY(e.errorFlash());

    // Nobody typing: the moles take the remaining lives and the run ends before its time.
    while (e.state() == GameState::playing)
        tick(e, clock);
    QCOMPARE(e.lives(), 0);
    QVERIFY(!e.timeUp());
    QVERIFY(e.elapsed() < 60);
    QVERIFY(!e.clearedAllWords());
}

void TestMoleEngine::singleWordAndEmptyLevels() {
    ManualClock clock;
    MoleEngine one(level(words({"ab"}), "L", 1, 0.1), env(clock));
    one.start();
    for (int i = 0; i < 3; ++i) {
        while (one.moles().empty())
            tick(one, clock);
        typeAll(one, "ab");
    }
    QCOMPARE(one.hits(), 3);

    MoleEngine none(level({}), env(clock));
    none.start();
    QVERIFY(none.moles().empty());
    none.type(u"a");
    QCOMPARE(none.errors(), 1);
    while (none.state() == GameState::playing)
        tick(none, clock);
    QVERIFY(none.timeUp());
    QCOMPARE(none.hits(), 0);
    QCOMPARE(none.lives(), 5);
    QVERIFY(none.elapsed() >= 60);
}

void TestMoleEngine::backspaceRetargets() {
    ManualClock clock;
    MoleEngine e(level(words({"abc", "abd"}), "L", 1, 0.1), env(clock));
    e.start();
    while (e.moles().size() < 2)
        tick(e, clock);
    typeAll(e, "abd");
    QCOMPARE(e.hits(), 1);
    while (e.moles().size() < 2)
        tick(e, clock);
    typeAll(e, "ab");
    const auto first = e.activeID();
    e.backspace();
    QCOMPARE(e.activeID(), first);
    e.backspace();
    QVERIFY(!e.activeID());
    QSignalSpy spy(&e, &GameEngineBase::changed);
    e.backspace();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(e.correctKeys(), 5);
}

QTEST_GUILESS_MAIN(TestMoleEngine)
#include "tst_mole_engine.moc"
