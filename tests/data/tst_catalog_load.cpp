/*
 * Feeds small catalog, pinyin and game texts to the catalog loader and checks what comes out:
 * textbooks and levels, lesson lines, practice units, or an error that names the place of the
 * fault. The helpers join JSON fragments into whole texts, and `load` writes these to a fixture
 * folder and reads them back from there. Two tests pass bytes straight to `Catalog::fromBytes`
 * instead. Units get the closest look: a fault in them must fail the load itself, while good ones
 * must match the source text when asked for later, after the caller's buffer is gone and from
 * several threads at once.
 */
#include "base/json_read.h"
#include "data/catalog.h"
#include "support/asset_fixture.h"

#include <QTest>

#include <thread>

using namespace keyquill;
using keyquill::test::AssetFixture;

namespace {
// Passed unchanged to each load, so a difference in outcome comes from the catalog or game text
// alone.
const QByteArray pinyin = R"({"你":"nǐ","好":"hǎo"})";

// `lessons` holds ready JSON objects joined by commas, and may be empty. `extra` goes in as it
// stands after the poems, so it must bring its own leading comma, as in `,"game":{...}`.
QByteArray catalogWith(const QByteArray& lessons, const QByteArray& extra = {}) {
    return "{\"lessons\":[" + lessons + "],\"poems\":[]" + extra + "}";
}

// Level "lv" is present in each game text, since `book` refers to it by default. Levels passed in
// follow it, so another "lv" among them counts as the later one.
QByteArray gameWithBooks(const QByteArray& books, const QByteArray& levels = {}) {
    QByteArray allLevels =
        R"({"id":"lv","title":"L","subtitle":"s","textbookID":"b","textbookTitle":"B",
        "script":"english","words":[],"speedScale":1,"spawnScale":1})";
    // The comma is added only with something to follow it; a trailing comma would make the whole
    // text invalid JSON.
    if (!levels.isEmpty())
        allLevels += "," + levels;
    return "{\"levels\":[" + allLevels + "],\"textbooks\":[" + books + "]}";
}

// `termJson` and `levelIDs` are raw JSON, so a test can pass "null", "1.9" or a list of the wrong
// type. A null pointer for `termJson` leaves the key out, which is a different case from the text
// "null". `id` and `title` are not escaped and must hold no quotes or backslashes.
QByteArray book(const char* id, const char* title, int grade, const char* termJson,
                const char* script = "chinese", const char* levelIDs = "[\"lv\"]") {
    QByteArray b = QByteArray("{\"id\":\"") + id + "\",\"title\":\"" + title +
                   "\",\"shortTitle\":\"s\",\"grade\":" + QByteArray::number(grade) +
                   ",\"script\":\"" + script + "\",\"levelIDs\":" + levelIDs;
    if (termJson)
        b += QByteArray(",\"term\":") + termJson;
    return b + "}";
}

// Without a `game` value the fixture stands for a folder that lacks the game file. The fixture
// ends with this call, so callers use the returned catalog, its units included, without it.
Result<CatalogPtr> load(const QByteArray& catalog, const std::optional<QByteArray>& game) {
    AssetFixture fixture(catalog, pinyin, game);
    return Catalog::loadFrom(fixture.root());
}
} // namespace

// Qt Test runs each `_data` slot before the slot of the same name, then runs that slot once per
// row. The names in QFETCH must therefore match the columns.
class TestCatalogLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textbookTerm_data();
    void textbookTerm();
    void textbooksSortAndSplitByScript();
    void unknownLevelIdsAreDropped();
    void gameFallsBackToCatalog_data();
    void gameFallsBackToCatalog();
    void unitsReadNlAsFalse();
    void lessonLines_data();
    void lessonLines();
    void failuresNameFileAndKey_data();
    void failuresNameFileAndKey();
    void malformedUnitsFailTheLoad_data();
    void malformedUnitsFailTheLoad();
    void unitsBuiltOnUseFollowTheText_data();
    void unitsBuiltOnUseFollowTheText();
    void unitsAreBuiltOnceForAllThreads();
};

// A missing term comes from the title: 上册 gives 1, 下册 gives 2, anything else 0. A number in the
// file goes before the title, and null counts as missing.
void TestCatalogLoad::textbookTerm_data() {
    QTest::addColumn<QByteArray>("bookJson");
    QTest::addColumn<int>("term");
    QTest::newRow("上册 without term") << book("b", "语文三年级上册", 3, nullptr) << 1;
    QTest::newRow("下册 without term") << book("b", "语文三年级下册", 3, nullptr) << 2;
    // The title alone would give 1, so the 2 can only come from the file.
    QTest::newRow("explicit term wins") << book("b", "语文三年级上册", 3, "2") << 2;
    QTest::newRow("null term derives") << book("b", "语文三年级下册", 3, "null") << 2;
    // The title "x" would give 0 and rounding would give 2, so 1 shows that the number was read
    // and cut.
    QTest::newRow("fraction truncated") << book("b", "x", 3, "1.9") << 1;
    QTest::newRow("grade 0 ignores title") << book("b", "课外读物下册", 0, nullptr) << 0;
    QTest::newRow("other title") << book("b", "语文三年级", 3, nullptr) << 0;
}

void TestCatalogLoad::textbookTerm() {
    QFETCH(QByteArray, bookJson);
    QFETCH(int, term);
    const auto catalog = load(catalogWith({}), gameWithBooks(bookJson));
    // The message argument may be evaluated on success too, so error() is asked for only when
    // there is an error.
    QVERIFY2(catalog.ok(), qPrintable(catalog.ok() ? QString() : catalog.error()));
    QCOMPARE((*catalog)->chineseTextbooks().at(0).term, term);
}

// Expected order is by grade, then term, with grade 0 after all others. The books are given out of
// order: 乙下册 (term 2) stands before 乙上册 (term 1) in the text and must come after it. The English
// book goes to its own list.
void TestCatalogLoad::textbooksSortAndSplitByScript() {
    const auto catalog =
        load(catalogWith({}),
             gameWithBooks(book("g0", "零", 0, nullptr) + "," + book("g2b", "乙下册", 2, nullptr) +
                           "," + book("g2a", "乙上册", 2, nullptr) + "," +
                           book("en", "英语", 1, nullptr, "english") + "," +
                           book("g1", "甲", 1, nullptr)));
    QVERIFY(catalog.ok());
    QStringList ids;
    for (const auto& b : (*catalog)->chineseTextbooks())
        ids << b.id;
    QCOMPARE(ids, (QStringList{"g1", "g2a", "g2b", "g0"}));
    QCOMPARE((*catalog)->englishTextbooks().size(), size_t(1));
}

void TestCatalogLoad::unknownLevelIdsAreDropped() {
    const QByteArray dup =
        R"({"id":"lv","title":"Later","subtitle":"s","textbookID":"b","textbookTitle":"B",
        "script":"chinese","words":[],"speedScale":2,"spawnScale":1})";
    const auto catalog =
        load(catalogWith({}),
             gameWithBooks(book("b", "x", 1, nullptr, "chinese", R"(["nope","lv"])"), dup));
    QVERIFY(catalog.ok());
    // The book lists "nope" and "lv". No level is called "nope", so that entry vanishes without
    // failing the load and one level is left.
    const auto& levels = (*catalog)->chineseTextbooks().at(0).levels;
    QCOMPARE(levels.size(), size_t(1));
    // A later level with the same id replaces the earlier one for lookups by id...
    QCOMPARE(levels.at(0)->title, QStringLiteral("Later"));
    // ...while both stay in the list of levels.
    QCOMPARE((*catalog)->levels().size(), size_t(2));
}

// Three game files that give no JSON object at all: absent, cut short, and a list at the top.
void TestCatalogLoad::gameFallsBackToCatalog_data() {
    QTest::addColumn<std::optional<QByteArray>>("gameFile");
    QTest::newRow("missing file") << std::optional<QByteArray>();
    QTest::newRow("invalid json") << std::optional<QByteArray>("{\"levels\":[");
    QTest::newRow("not an object") << std::optional<QByteArray>("[]");
}

void TestCatalogLoad::gameFallsBackToCatalog() {
    QFETCH(std::optional<QByteArray>, gameFile);
    // The id "from-catalog" occurs only in this copy, so finding it proves which text the
    // textbooks were read from.
    const QByteArray fallback = ",\"game\":" + gameWithBooks(book("from-catalog", "x", 1, nullptr));
    const auto catalog = load(catalogWith({}, fallback), gameFile);
    QVERIFY(catalog.ok());
    QCOMPARE((*catalog)->chineseTextbooks().at(0).id, QStringLiteral("from-catalog"));

    // The same game file beside a catalog without a "game" key leaves nothing to fall back on, so
    // the load must fail.
    const auto none = load(catalogWith({}), gameFile);
    QVERIFY(!none.ok());
    QVERIFY2(none.error().contains("game"), qPrintable(none.error()));
}

// A missing `nl` and a null one both read as false, and a null `req` as no value. Of the four
// units only "a" and "b" have something to type, hence the character count of 2.
void TestCatalogLoad::unitsReadNlAsFalse() {
    const auto catalog =
        load(catalogWith(test::lessonJson("a", "words",
                                          R"([{"c":"a","req":"a"},{"c":"b","req":"b","nl":null},
            {"c":"\n","nl":true},{"c":",","req":null,"py":null}])")),
             test::minimalGame());
    QVERIFY(catalog.ok());
    const auto& units = (*catalog)->lessons().at(0).units();
    QCOMPARE(units.at(0).nl, false);
    QCOMPARE(units.at(1).nl, false);
    QCOMPARE(units.at(2).nl, true);
    QVERIFY(!units.at(3).req);
    QCOMPARE((*catalog)->lessons().at(0).characterCount(), 2);
}

// A break ends a line and belongs to none, yet it keeps its place in the numbering. In "a||b" the
// units are numbered 0 to 3, so the lines start at 0, 2 and 3 and the middle one is empty. A break
// at the start leaves an empty first line, but one at the end opens no further line.
void TestCatalogLoad::lessonLines_data() {
    QTest::addColumn<QString>("pattern"); // one unit per character, '|' is a line break
    QTest::addColumn<QList<int>>("lineSizes");
    QTest::addColumn<QList<int>>("firstUnits");
    QTest::newRow("two characters, one break") << "a|b" << QList<int>{1, 1} << QList<int>{0, 2};
    QTest::newRow("two breaks in a row") << "a||b" << QList<int>{1, 0, 1} << QList<int>{0, 2, 3};
    QTest::newRow("break at the end") << "ab|" << QList<int>{2} << QList<int>{0};
    QTest::newRow("break at the start") << "|a" << QList<int>{0, 1} << QList<int>{0, 1};
    QTest::newRow("no units") << "" << QList<int>{} << QList<int>{};
}

void TestCatalogLoad::lessonLines() {
    QFETCH(QString, pattern);
    QFETCH(QList<int>, lineSizes);
    QFETCH(QList<int>, firstUnits);
    std::vector<PracticeUnit> units;
    for (QChar ch : pattern)
        units.push_back(ch == u'|' ? PracticeUnit{"\n", std::nullopt, std::nullopt, true}
                                   : PracticeUnit{ch, QString(ch), std::nullopt, false});
    // Made straight from units, without JSON, so only the splitting into lines is under test.
    const LessonData lesson("id", PracticeMode::words, "t", "s", 1, "", units);
    QList<int> sizes, firsts;
    int expectedIndex = 0;
    for (const auto& line : lesson.lines()) {
        QCOMPARE(line.index, expectedIndex++);
        sizes << int(line.units.size());
        firsts << line.firstUnit;
        for (const auto& u : line.units)
            QVERIFY(!u.nl);
    }
    QCOMPARE(sizes, lineSizes);
    QCOMPARE(firsts, firstUnits);
}

// The error must contain each of the parts: the file, the path of the value with indexes counted
// from 0, and in some rows the reason or the refused value.
void TestCatalogLoad::failuresNameFileAndKey_data() {
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<std::optional<QByteArray>>("game");
    QTest::addColumn<QStringList>("errorParts");
    // A valid game text, so that in the rows using it the fault lies in the catalog.
    const auto g = std::optional<QByteArray>(test::minimalGame());
    QTest::newRow("lesson without title")
        << QByteArray(
               R"({"lessons":[{"id":"a","mode":"words","subtitle":"","difficulty":1,"text":"","units":[]}],"poems":[]})")
        << g << QStringList{"catalog.json", "lessons[0].title", "missing"};
    QTest::newRow("unknown mode") << catalogWith(test::lessonJson("a", "poetry", "[]")) << g
                                  << QStringList{"catalog.json", "lessons[0].mode", "poetry"};
    // A lesson's difficulty must be whole, unlike a textbook's term, where a fraction is cut off.
    QTest::newRow("fractional difficulty")
        << QByteArray(
               R"({"lessons":[{"id":"a","mode":"words","title":"","subtitle":"","difficulty":1.5,"text":"","units":[]}],"poems":[]})")
        << g << QStringList{"lessons[0].difficulty"};
    QTest::newRow("unit req of wrong type")
        << catalogWith(test::lessonJson("a", "words", R"([{"c":"a","req":1}])")) << g
        << QStringList{"lessons[0].units[0].req"};
    QTest::newRow("poem line not a string")
        << QByteArray(
               R"({"lessons":[],"poems":[{"id":"p","lessonID":"pl","title":"t","author":"a","dynasty":"唐",
             "form":"f","difficulty":1,"lines":["a",3],"text":"","units":[]}]})")
        << g << QStringList{"poems[0].lines[1]"};
    // An empty list of poems is accepted elsewhere in these tests; a missing one is not.
    QTest::newRow("poems missing")
        << QByteArray(R"({"lessons":[]})") << g << QStringList{"catalog.json", "poems"};
    QTest::newRow("catalog not an object") << QByteArray("[]") << g << QStringList{"catalog.json"};
    // The byte 0xff occurs in no valid UTF-8 text. It sits in an extra key "x", so the text is
    // checked beyond the lessons and poems.
    QTest::newRow("invalid utf-8") << QByteArray("{\"lessons\":[],\"poems\":[],\"x\":\"\xff\"}")
                                   << g << QStringList{"catalog.json", "UTF"};
    QTest::newRow("unknown script")
        << catalogWith({})
        << std::optional<QByteArray>(gameWithBooks(book("b", "x", 1, nullptr, "latin")))
        << QStringList{"game_textbooks.json", "textbooks[0].script", "latin"};
    // -1e11 lies far below the smallest int, and converting such a double to int is undefined in
    // C++. The range has to be checked before the fraction is cut off.
    QTest::newRow("term beyond any int")
        << catalogWith({}) << std::optional<QByteArray>(gameWithBooks(book("b", "x", 3, "-1e11")))
        << QStringList{"game_textbooks.json", "textbooks[0].term", "out of range"};
    QTest::newRow("level id not a string")
        << catalogWith({})
        << std::optional<QByteArray>(gameWithBooks(book("b", "x", 1, nullptr, "chinese", "[1]")))
        << QStringList{"game_textbooks.json", "textbooks[0].levelIDs[0]"};
    // With no game file the fallback is read, and its faults are reported under catalog.json with
    // a path that starts at "game".
    QTest::newRow("fallback game broken")
        << catalogWith({}, R"(,"game":{"levels":[],"textbooks":[{"id":"b"}]})")
        << std::optional<QByteArray>() << QStringList{"catalog.json", "game.textbooks[0].title"};
}

void TestCatalogLoad::failuresNameFileAndKey() {
    QFETCH(QByteArray, catalog);
    QFETCH(std::optional<QByteArray>, game);
    QFETCH(QStringList, errorParts);
    const auto result = load(catalog, game);
    QVERIFY(!result.ok());
    for (const auto& part : errorParts)
        QVERIFY2(result.error().contains(part), qPrintable(result.error()));
}

namespace {
// The units of a JSON list built at once, or the error reading them gives under `where`.
std::vector<PracticeUnit> unitsOf(const QByteArray& unitsJson, const json::Where& where,
                                  QString* error = nullptr) {
    // A simdjson DOM document lives in its parser, so the parser must stay alive until the units
    // have been made from it.
    simdjson::dom::parser parser;
    try {
        return unitsFromJson(json::parseDocument(parser, unitsJson), where);
    } catch (const json::JsonError& e) {
        // A failure returns an empty list, just as an empty JSON list does; only `error` tells the
        // two apart.
        if (error)
            *error = e.message();
    }
    return {};
}

// Everything but the units is valid, so a load that fails on this poem fails because of them.
QByteArray poemWith(const QByteArray& unitsJson) {
    return R"({"id":"p","lessonID":"pl","title":"t","author":"a","dynasty":"d","form":"f",
        "difficulty":1,"lines":["l"],"text":"l","units":)" +
           unitsJson + "}";
}
} // namespace

void TestCatalogLoad::malformedUnitsFailTheLoad_data() {
    QTest::addColumn<bool>("inPoem");
    QTest::addColumn<QByteArray>("units");
    QTest::addColumn<QString>("where"); // of the fault, under the lesson's or poem's units
    // An empty `where` puts the fault at the list itself rather than at one of its units.
    QTest::newRow("not a list") << false << QByteArray(R"({"c":"a"})") << "";
    QTest::newRow("unit not an object") << false << QByteArray(R"([{"c":"a"},"b"])") << "[1]";
    QTest::newRow("c missing") << false << QByteArray(R"([{"c":"a"},{"req":"b"}])") << "[1].c";
    QTest::newRow("c null") << false << QByteArray(R"([{"c":null}])") << "[0].c";
    QTest::newRow("req a number") << false << QByteArray(R"([{"c":"a","req":1}])") << "[0].req";
    QTest::newRow("py a list") << false << QByteArray(R"([{"c":"a","py":[]}])") << "[0].py";
    QTest::newRow("nl a string") << false << QByteArray(R"([{"c":"a","nl":"yes"}])") << "[0].nl";
    // Rows with two faults fix the order of the checks: `c` is reported before `py`, and `req`
    // before `nl`. Reading the fields in another order would change the message.
    QTest::newRow("c missing before py wrong") << false << QByteArray(R"([{"py":1}])") << "[0].c";
    QTest::newRow("req wrong before nl wrong")
        << false << QByteArray(R"([{"c":"a","req":false,"nl":1}])") << "[0].req";
    QTest::newRow("poem unit wrong") << true << QByteArray(R"([{"c":"a"},{"c":2}])") << "[1].c";
}

void TestCatalogLoad::malformedUnitsFailTheLoad() {
    // A load that builds units later must still refuse them now, with the error reading them
    // at once gives.
    QFETCH(bool, inPoem);
    QFETCH(QByteArray, units);
    QFETCH(QString, where);
    const QByteArray catalog = inPoem
                                   ? R"({"lessons":[],"poems":[)" + poemWith(units) + "]}"
                                   : catalogWith(test::lessonJson("ok", "words", "[]") + "," +
                                                 test::lessonJson("a", "words", units.constData()));
    const auto result = load(catalog, test::minimalGame());
    QVERIFY(!result.ok());
    const json::Where root("catalog.json");
    const json::Where list = root.key(inPoem ? "poems" : "lessons");
    // The faulty lesson comes second, after the sound lesson "ok", so its index is 1; the poem
    // stands alone at 0.
    const json::Where item = list.at(inPoem ? 0 : 1);
    const json::Where unitsWhere = item.key("units");
    QString expected;
    QVERIFY(unitsOf(units, unitsWhere, &expected).empty());
    QCOMPARE(result.error(), expected);
    // Checks the place without relying on `unitsOf`: for "c missing" the path ends in
    // `lessons[1].units[1].c`. The colon after it rules out a longer path, which matters most
    // where `where` is empty.
    QVERIFY2(result.error().contains(unitsWhere.text() + where + ": "), qPrintable(result.error()));
}

void TestCatalogLoad::unitsBuiltOnUseFollowTheText_data() {
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QByteArray>("lessonUnits"); // of the first lesson
    QTest::addColumn<QByteArray>("poemUnits");   // of the first poem
    const QByteArray a = R"([{"c":"a","req":"a"},{"c":"\n","nl":true},{"c":"b","req":"b"}])";
    const QByteArray b = R"([{"c":"你","req":"ni","py":"nǐ"},{"c":"，"}])";
    // Stands only under repeated keys, so its "x" turning up in a result would mean that the later
    // key was read.
    const QByteArray other = R"([{"c":"x","req":"x"}])";
    QTest::newRow("plain") << QByteArray(R"({"lessons":[)" +
                                         test::lessonJson("l", "words", a.constData()) +
                                         R"(],"poems":[)" + poemWith(b) + "]}")
                           << a << b;
    QTest::newRow("a later key of the same name is not read")
        << QByteArray(R"({"lessons":[)" + test::lessonJson("l", "words", a.constData()) +
                      R"(],"poems":[)" + poemWith(b) + R"(],"lessons":[)" +
                      test::lessonJson("m", "words", other.constData()) + "]}")
        << a << b;
    QTest::newRow("top-level key written with escapes")
        << QByteArray(R"({"lessons":[)" + test::lessonJson("l", "words", a.constData()) +
                      R"(],"lessons":[)" + test::lessonJson("m", "words", other.constData()) +
                      R"(],"poems":[)" + poemWith(b) + "]}")
        << a << b;
    // Cutting off the lesson's closing brace makes room for a second "units" in the same object;
    // the first must count.
    QTest::newRow("units key twice in a lesson")
        << QByteArray(R"({"lessons":[)" + test::lessonJson("l", "words", a.constData()).chopped(1) +
                      R"(,"units":)" + other + R"(}],"poems":[)" + poemWith(b) + "]}")
        << a << b;
    QTest::newRow("units key written with escapes")
        << QByteArray(
               R"({"lessons":[)" +
               test::lessonJson("l", "words", a.constData()).replace(R"("units")", R"("units")") +
               R"(],"poems":[)" + poemWith(b) + "]}")
        << a << b;
}

void TestCatalogLoad::unitsBuiltOnUseFollowTheText() {
    QFETCH(QByteArray, catalog);
    QFETCH(QByteArray, lessonUnits);
    QFETCH(QByteArray, poemUnits);
    QByteArray bytes = catalog;
    // Until detached, `bytes` shares its buffer with `catalog`. The fill below would then write to
    // a fresh copy and leave the old text intact, hiding a catalog that still points into it.
    bytes.detach();
    const auto result = Catalog::fromBytes(bytes, pinyin, test::minimalGame());
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error()));
    // The caller's text may change or go once the load is done.
    bytes.fill('x');
    bytes.clear();
    const json::Where where("test");
    const Catalog& c = **result;
    QVERIFY(c.lessons().at(0).units() == unitsOf(lessonUnits, where));
    QVERIFY(c.poems().at(0).units() == unitsOf(poemUnits, where));
    // Comparing addresses shows that a poem and its lesson share one list of units, not two equal
    // ones.
    QCOMPARE(c.poems().at(0).asLesson().units().data(), c.poems().at(0).units().data());

    // Read from its file, the text is the file's map, which has nothing after its last page:
    // with the poem ending there, a parse that reads past it would leave the map (and crash
    // where no other map follows it, so a few maps are tried).
    const qsizetype page = 4096;
    // Leading spaces, which JSON allows, bring the file to whole pages. A text of 5000 bytes gets
    // 4096 - 904 = 3192 spaces and ends at 8192. The outer remainder turns a full page of padding
    // into none when the size already fits.
    AssetFixture fixture(QByteArray((page - catalog.size() % page) % page, ' ') + catalog, pinyin,
                         test::minimalGame());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto mapped = Catalog::loadFrom(fixture.root());
        QVERIFY2(mapped.ok(), qPrintable(mapped.ok() ? QString() : mapped.error()));
        QVERIFY((*mapped)->poems().at(0).units() == unitsOf(poemUnits, where));
        QVERIFY((*mapped)->lessons().at(0).units() == unitsOf(lessonUnits, where));
    }
}

// A long list makes the first build take longer, so the threads are likelier to meet in it.
void TestCatalogLoad::unitsAreBuiltOnceForAllThreads() {
    QByteArray units = "[";
    for (int i = 0; i < 2000; ++i)
        units += R"({"c":"a","req":"a"},)";
    units += R"({"c":"b","req":"b"}])";
    const auto result =
        Catalog::fromBytes(catalogWith(test::lessonJson("l", "words", units.constData())), pinyin,
                           test::minimalGame());
    QVERIFY(result.ok());
    // Calling units() on this copy before the threads start would build the list early and leave
    // them nothing to compete for.
    const LessonData lesson = (*result)->lessons().at(0);
    std::vector<const PracticeUnit*> seen(4);
    std::vector<std::thread> threads;
    // Each thread asks its own copy of the lesson and writes to its own element of `seen`, which
    // is never resized meanwhile. `t` is captured by value because the loop goes on changing it.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] { seen[t] = LessonData(lesson).units().data(); });
    // The joins come before any check: a failing QCOMPARE returns at once, and destroying a thread
    // that was not joined ends the program.
    for (auto& thread : threads)
        thread.join();
    for (const PracticeUnit* p : seen)
        QCOMPARE(p, lesson.units().data());
    QCOMPARE(int(lesson.units().size()), 2001);
    // None of the 2001 units is a break, so they form a single line.
    QCOMPARE(int(lesson.lines().size()), 1);
}

// Runs without a GUI application, so no display is needed. The .moc include after it is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCatalogLoad)
#include "tst_catalog_load.moc"
