/*
 * Checks how a TileEngine fills its screen from a queue of words, picks the tile that the typed
 * letters aim at, and deals a new screen once the last tile is hit. Tiles are compared by text and
 * by slot, the place a tile keeps while others disappear. Time matters only to the empty level,
 * which ends when the clock runs out.
 */
#include "engine/tile_engine.h"
#include "game_fixture.h"

#include <QSet>
#include <QTest>

using namespace keyquill;
using namespace gamefix;

namespace {
QStringList texts(const TileEngine& e) {
    QStringList out;
    for (const WordTile& t : e.tiles())
        out << t.word.text;
    return out;
}
// The name is usable only with Qt's keyword macros switched off, because Qt otherwise defines
// slots as an empty macro.
QList<int> slots(const TileEngine& e) {
    QList<int> out;
    for (const WordTile& t : e.tiles())
        out << t.slot;
    return out;
}
// Word i is one letter doubled, "aa", "bb" and so on, so the first letter already settles the
// target. Keep n at 26 or less to stay within a to z.
std::vector<GameWord> distinct(int n) {
    std::vector<GameWord> ws;
    for (int i = 0; i < n; ++i)
        ws.push_back(
            word(QStringLiteral("w%1").arg(i), QString(QChar(u'a' + i)) + QChar(u'a' + i)));
    return ws;
}
} // namespace

class TestTileEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenSize_data();
    void screenSize();
    void repeatedTextsShowOnce();
    void queueIsRefilledWhileFilling();
    void targetIsTheFirstSlot();
    void lastTileBringsANewScreen();
    void wrongLettersNeverEndTheRunNorTheCombo();
};

void TestTileEngine::screenSize_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("size");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("five") << 5 << 5;
    // A screen holds twelve tiles at most, however many words there are.
    QTest::newRow("twenty") << 20 << 12;
}

void TestTileEngine::screenSize() {
    QFETCH(int, words);
    ManualClock clock;
    TileEngine e(level(distinct(words)), env(clock));
    QTEST(e.screenSize(), "size");
    e.start();
    QTEST(e.remainingOnScreen(), "size");
    QCOMPARE(e.screenIndex(), 1);
    QList<int> expectedSlots;
    for (int i = 0; i < e.screenSize(); ++i)
        expectedSlots << i;
    QCOMPARE(slots(e), expectedSlots);
    if (words == 0) {
        e.type(u"a");
        while (e.state() == GameState::playing)
            tick(e, clock);
        QVERIFY(e.timeUp());
        QCOMPARE(e.hits(), 0);
    }
}

void TestTileEngine::repeatedTextsShowOnce() {
    ManualClock clock;
    std::vector<GameWord> ws{word("一", "yi", true), word("二", "er", true),
                             word("一", "yi", true), word("三", "san", true),
                             word("二", "er", true), word("四", "si", true)};
    TileEngine e(level(ws), env(clock));
    // The size counts different texts, not words: six words with two repeats give four tiles.
    QCOMPARE(e.screenSize(), 4);
    e.start();
    QCOMPARE(texts(e), (QStringList{"一", "二", "三", "四"}));
}

void TestTileEngine::queueIsRefilledWhileFilling() {
    ManualClock clock;
    // Two texts, three words: the second screen runs the queue dry half way.
    std::vector<GameWord> ws{word("a", "aa"), word("b", "bb"), word("a", "aa")};
    TileEngine e(level(ws), env(clock));
    e.start();
    QCOMPARE(texts(e), (QStringList{"a", "b"}));
    // The second "a" stays queued, as its text is already on the screen.
    QCOMPARE(e.queue().size(), std::size_t(1));
    // The new screen takes the queued "a", then needs a fresh round of three for "b". One word
    // left afterwards means that an "a" was dropped on the way, not put back.
    typeAll(e, "aabb");
    QCOMPARE(e.screenIndex(), 2);
    QCOMPARE(texts(e), (QStringList{"a", "b"})); // "b" came from a fresh round
    QCOMPARE(e.queue().size(), std::size_t(1));
}

void TestTileEngine::targetIsTheFirstSlot() {
    ManualClock clock;
    TileEngine e(level(words({"abc", "xy", "abd"})), env(clock));
    e.start();
    e.type(u"a");
    QCOMPARE(e.activeTileWord()->text, QStringLiteral("abc"));
    // The b fits both words, the d only "abd", so the target moves from slot 0 to slot 2 in
    // mid-word.
    typeAll(e, "bd");
    QCOMPARE(e.hits(), 1);
    QCOMPARE(slots(e), (QList<int>{0, 1})); // the others keep their places
    QCOMPARE(e.remainingOnScreen(), 2);
    typeAll(e, "ab");
    QCOMPARE(e.activeTileWord()->text, QStringLiteral("abc"));
    e.backspace();
    e.backspace();
    QVERIFY(!e.activeTileWord());
    QCOMPARE(e.correctKeys(), 5);
}

void TestTileEngine::lastTileBringsANewScreen() {
    ManualClock clock;
    TileEngine e(level(distinct(5)), env(clock));
    e.start();
    // Iterates over a copy because each hit removes a tile from the engine's own list. The last
    // tile is left out, as hitting it would replace the screen.
    for (const WordTile& t : std::vector<WordTile>(e.tiles().begin(), e.tiles().end() - 1))
        typeAll(e, t.word.pinyin);
    QCOMPARE(e.remainingOnScreen(), 1);
    QCOMPARE(e.screenIndex(), 1);
    const int lastID = e.tiles()[0].id;
    typeAll(e, e.tiles()[0].word.pinyin);
    QCOMPARE(e.screenIndex(), 2);
    QCOMPARE(e.remainingOnScreen(), 5);
    QCOMPARE(slots(e), (QList<int>{0, 1, 2, 3, 4}));
    // Ids go on rising from screen to screen, so an old id cannot be mistaken for a new tile.
    QVERIFY(e.tiles()[0].id > lastID);
    QCOMPARE(e.hits(), 5);
    QCOMPARE(e.combo(), 5);
}

void TestTileEngine::wrongLettersNeverEndTheRunNorTheCombo() {
    ManualClock clock;
    TileEngine e(level(distinct(3)), env(clock));
    e.start();
    typeAll(e, "aa");
    // No tile starts with z, so each press is an error, yet the combo from "aa" and the lives stay
    // as they were.
    for (int i = 0; i < 50; ++i)
        e.type(u"z");
    QCOMPARE(e.errors(), 50);
    QCOMPARE(e.combo(), 1);
    QCOMPARE(e.state(), GameState::playing);
    QCOMPARE(e.lives(), 3);
    e.leave();
    QCOMPARE(e.state(), GameState::ready);
    QVERIFY(e.tiles().empty());
    // Leaving puts the screen count back to 1, not 0.
    QCOMPARE(e.screenIndex(), 1);
}

QTEST_GUILESS_MAIN(TestTileEngine)
#include "tst_tile_engine.moc"
