/*
 * Checks the catalog's lookups and the conversion of a user's article into a lesson, against a
 * small set of JSON held in the test itself. initTestCase writes that JSON to a fixture, loads it
 * and converts one article, so that the article tables are in memory before the fixture goes away.
 * The other slots query that shared catalog and pass in any articles they need with the call. A
 * function ending in _data supplies rows to the slot of the same name, which runs once per row.
 * The slot on broken entries builds its own tables and catalog from bytes.
 */
#include "data/catalog.h"
#include "support/asset_fixture.h"

#include <QTest>

using namespace keyquill;

namespace {
// The order and ids matter to the tests: w1 stands between k1 and k2 so that "next in mode" has
// something to skip, c1 is the last Chinese lesson while poems still follow, and each poem's id
// differs from its lessonID so that a lookup by the wrong one shows. The second poem has no lines,
// for the empty preview.
const QByteArray catalogJson = R"({"lessons":[
  {"id":"k1","mode":"keyboard","title":"K1","subtitle":"","difficulty":1,"text":"a","units":[{"c":"a","req":"a"}]},
  {"id":"w1","mode":"words","title":"W1","subtitle":"","difficulty":1,"text":"a","units":[{"c":"a","req":"a"}]},
  {"id":"k2","mode":"keyboard","title":"K2","subtitle":"","difficulty":1,"text":"b","units":[{"c":"b","req":"b"}]},
  {"id":"c1","mode":"chinese","title":"C1","subtitle":"","difficulty":1,"text":"你","units":[{"c":"你","req":"ni","py":"nǐ"}]}],
 "poems":[
  {"id":"p1","lessonID":"poem-1","title":"静夜思","author":"李白","dynasty":"唐","form":"五言绝句","difficulty":1,
   "lines":["床前明月光，"],"text":"床","units":[{"c":"床","req":"chuang","py":"chuáng"}]},
  {"id":"p2","lessonID":"poem-2","title":"春晓","author":"孟浩然","dynasty":"唐","form":"五言绝句","difficulty":1,
   "lines":[],"text":"春","units":[{"c":"春","req":"chun","py":"chūn"}]}]})";

// The number given for 坏 is deliberate: the catalog must still load with it, and only an article
// that uses the character fails. Adding a reading for 缺 would break the tests that expect a
// character without one.
QByteArray pinyinJson() {
    // Every character used below except 缺 (missing on purpose) and those of pinyinMoreJson.
    return R"({"你":"nǐ","好":"hǎo","中":"zhōng","文":"wén","绿":"lǜ","女":"nǚ","嗯":"ḿ","坏":1,)"
           R"("银":"yín","行":"xíng","人":"rén","道":"dào","长":"cháng","大":"dà","𠳐":"bó"})";
}

// The tables of the user's articles: a phrase and a longer one over it (人行, 人行道), a
// traditional spelling, and characters outside the standard list, one beyond the BMP.
QByteArray phrasesJson() {
    return R"({"银行":"yín háng","銀行":"yín háng","人行":"rén háng","人行道":"rén xíng dào",)"
           R"("长大":"zhǎng dà","大人":"dà ren"})";
}
// 後 is in neither the pinyin table nor a phrase, so a reading for it proves that this table was
// used.
QByteArray pinyinMoreJson() {
    return R"({"後":"hòu","銀":"yín","𠀀":"qiū"})";
}

// The readings of an article's units that are not line breaks: py, or "-" for none.
QString readingsOf(const LessonData& lesson) {
    // Line breaks are skipped because long paragraphs are cut into lines, and the expected strings
    // should not depend on where. A unit without a reading still leaves a "-", so a lost or
    // doubled unit changes the result.
    QStringList out;
    for (const auto& u : lesson.units())
        if (!u.nl)
            out << u.py.value_or(QStringLiteral("-"));
    return out.join(u' ');
}

// Builds one level for each textbook, tied by id: book "zh-3a" lists level "zh-3a-1", whose
// textbookID is "zh-3a". The two lambdas must keep using the same "-1" ending.
QByteArray gameJson() {
    auto book = [](const char* id, int grade, const char* script) {
        return QByteArray("{\"id\":\"") + id + "\",\"title\":\"" + id +
               "\",\"shortTitle\":\"s\",\"grade\":" + QByteArray::number(grade) + ",\"script\":\"" +
               script + "\",\"levelIDs\":[\"" + id + "-1\"]}";
    };
    auto level = [](const char* id) {
        return QByteArray("{\"id\":\"") + id +
               "-1\",\"title\":\"t\",\"subtitle\":\"s\",\"textbookID\":\"" + id +
               "\",\"textbookTitle\":\"t\",\"script\":\"english\",\"words\":[],\"speedScale\":1,"
               "\"spawnScale\":1}";
    };
    // The textbooks are out of grade order on purpose (3, 0, 1, 3 and 4, 3), so that gameQueries
    // can tell sorting and the choice of defaults from mere file order.
    return "{\"levels\":[" + level("zh-1a") + "," + level("zh-3a") + "," + level("zh-0") + "," +
           level("zh-3b") + "," + level("en-4a") + "," + level("en-3a") + "],\"textbooks\":[" +
           book("zh-3b", 3, "chinese") + "," + book("zh-0", 0, "chinese") + "," +
           book("zh-1a", 1, "chinese") + "," + book("zh-3a", 3, "chinese") + "," +
           book("en-4a", 4, "english") + "," + book("en-3a", 3, "english") + "]}";
}

// The id is given without its prefix: the lesson made from article "7" has the id "custom-7" and
// the title "标题7".
CustomArticle article(const QString& id, const QString& text) {
    return {id, "标题" + id, text, {}, {}};
}
} // namespace

class TestCatalogQueries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lessonQueries();
    void resolveLesson_data();
    void resolveLesson();
    void nextLessonStaysInItsSource_data();
    void nextLessonStaysInItsSource();
    void normalizePinyin_data();
    void normalizePinyin();
    void articleWrapsIntoLines();
    void articleNormalisesWhiteSpace();
    void articleUnits();
    void articleDifficulty_data();
    void articleDifficulty();
    void articlePhraseReadings_data();
    void articlePhraseReadings();
    void articleReadingsSkipBrokenEntries();
    void gameQueries();

private:
    // Set once by initTestCase and used by the later slots; a failure there makes Qt Test skip
    // them, so they need no null check.
    CatalogPtr catalog_;
};

void TestCatalogQueries::initTestCase() {
    test::AssetFixture fixture(catalogJson, pinyinJson(), gameJson());
    // Both extra files have to be in place before the first conversion below, since that is when
    // they are read, not during loadFrom.
    fixture.write(QStringLiteral("phrases.json"), phrasesJson());
    fixture.write(QStringLiteral("pinyin_more.json"), pinyinMoreJson());
    auto result = Catalog::loadFrom(fixture.root());
    // The message is evaluated even when the check passes, so error() is asked for only when there
    // is one.
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error()));
    catalog_ = result.value();
    // Start-up does not pay for the article tables: the first conversion reads them (from the
    // fixture, which is gone after this function: they must be read by now or never).
    QVERIFY(!catalog_->articleReadingsLoaded());
    QVERIFY(catalog_->lessonFromArticle(article("0", QStringLiteral("你"))));
    QVERIFY(catalog_->articleReadingsLoaded());
}

void TestCatalogQueries::lessonQueries() {
    const auto keyboard = catalog_->lessonsFor(PracticeMode::keyboard);
    QCOMPARE(keyboard.size(), size_t(2));
    QCOMPARE(keyboard[1].id(), QStringLiteral("k2"));
    QVERIFY(catalog_->lessonsFor(PracticeMode::free).empty());
    // A base lesson is found by mode and id together: k2 exists, but not among the words lessons.
    QVERIFY(catalog_->baseLesson(PracticeMode::keyboard, u"k2"));
    QVERIFY(!catalog_->baseLesson(PracticeMode::words, u"k2"));
    QCOMPARE(catalog_->poemByLessonID(u"poem-2")->title(), QStringLiteral("春晓"));
    // "p2" is the poem's own id; only the lessonID, "poem-2", finds it here.
    QVERIFY(!catalog_->poemByLessonID(u"p2"));

    const PoemData& poem = catalog_->poems()[0];
    QCOMPARE(poem.meta(), QStringLiteral("唐 · 李白"));
    QCOMPARE(poem.preview(), QStringLiteral("床前明月光，"));
    QCOMPARE(catalog_->poems()[1].preview(), QString());
    // The search text is title, author, dynasty, form and then the lines, separated by single
    // spaces. A change in this order or in the separators breaks the comparison.
    QCOMPARE(poem.searchText(), QStringLiteral("静夜思 李白 唐 五言绝句 床前明月光，"));
    QCOMPARE(poem.asLesson().id(), QStringLiteral("poem-1"));
    QCOMPARE(poem.asLesson().mode(), PracticeMode::chinese);
    QCOMPARE(poem.asLesson().subtitle(), poem.meta());
}

// Poems and articles resolve only in Chinese mode, so the same ids are tried in words mode and
// must give nothing.
void TestCatalogQueries::resolveLesson_data() {
    QTest::addColumn<PracticeMode>("mode");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expectedTitle"); // empty: no lesson
    QTest::newRow("base lesson") << PracticeMode::keyboard << "k1"
                                 << "K1";
    QTest::newRow("poem") << PracticeMode::chinese << "poem-2"
                          << "春晓";
    QTest::newRow("article") << PracticeMode::chinese << "custom-7"
                             << "标题7";
    QTest::newRow("poem id in another mode") << PracticeMode::words << "poem-1"
                                             << "";
    QTest::newRow("article id in another mode") << PracticeMode::words << "custom-7"
                                                << "";
    QTest::newRow("unknown") << PracticeMode::chinese << "custom-8"
                             << "";
}

void TestCatalogQueries::resolveLesson() {
    QFETCH(PracticeMode, mode);
    QFETCH(QString, id);
    QFETCH(QString, expectedTitle);
    // The list holds article 7 alone, which is why "custom-7" resolves and "custom-8" does not.
    const auto lesson = catalog_->resolveLesson(mode, id, {article("7", "你好")});
    // An absent lesson is compared as an empty title, which works because no lesson in the fixture
    // has an empty one.
    QCOMPARE(lesson ? lesson->title() : QString(), expectedTitle);
}

// Chinese mode draws on three sources: base lessons, poems and articles. The next lesson comes
// from the same source as the current one, so c1 has no successor even though poem-1 resolves in
// the same mode.
void TestCatalogQueries::nextLessonStaysInItsSource_data() {
    QTest::addColumn<PracticeMode>("mode");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expectedId");
    QTest::newRow("next in mode skips other modes") << PracticeMode::keyboard << "k1"
                                                    << "k2";
    QTest::newRow("last of mode") << PracticeMode::keyboard << "k2"
                                  << "";
    QTest::newRow("last chinese lesson does not chain to poems") << PracticeMode::chinese << "c1"
                                                                 << "";
    QTest::newRow("next poem") << PracticeMode::chinese << "poem-1"
                               << "poem-2";
    QTest::newRow("last poem does not chain to articles") << PracticeMode::chinese << "poem-2"
                                                          << "";
    QTest::newRow("next article") << PracticeMode::chinese << "custom-1"
                                  << "custom-2";
    QTest::newRow("last article") << PracticeMode::chinese << "custom-2"
                                  << "";
}

void TestCatalogQueries::nextLessonStaysInItsSource() {
    QFETCH(PracticeMode, mode);
    QFETCH(QString, id);
    QFETCH(QString, expectedId);
    const std::vector<CustomArticle> articles{article("1", "你"), article("2", "好")};
    const auto lesson = catalog_->resolveLesson(mode, id, articles);
    QVERIFY(lesson);
    // The articles are passed again because the successor of "custom-1" is found in this list, in
    // its order.
    const auto next = catalog_->nextLesson(*lesson, articles);
    QCOMPARE(next ? next->id() : QString(), expectedId);
}

// The result is what the user types: tones go, ü becomes v, letters become lower case, and
// apostrophes, spaces and hyphens vanish, while digits stay. So "xī'ān  hǎo-de" gives "xianhaode".
void TestCatalogQueries::normalizePinyin_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("keys");
    QTest::newRow("tones") << "hǎo"
                           << "hao";
    QTest::newRow("ü with tone") << "lǘ"
                                 << "lv";
    QTest::newRow("plain ü") << "nü"
                             << "nv";
    QTest::newRow("m with tone") << "ḿ"
                                 << "m";
    QTest::newRow("n with tone") << "ň"
                                 << "n";
    QTest::newRow("capitals") << "Zhōng"
                              << "zhong";
    QTest::newRow("separators dropped") << "xī'ān  hǎo-de"
                                        << "xianhaode";
    QTest::newRow("digits kept") << "ma5"
                                 << "ma5";
    QTest::newRow("capital tone letter") << "Ā"
                                         << "a";
}

void TestCatalogQueries::normalizePinyin() {
    QFETCH(QString, raw);
    QFETCH(QString, keys);
    QCOMPARE(keyquill::normalizePinyin(raw), keys);
}

// A paragraph is cut after 22 characters: 50 make lines of 22, 22 and 6. The lesson has 52 units
// because each of the two cuts adds a line-break unit, which belongs to no line's span and is not
// counted in the subtitle's 50.
void TestCatalogQueries::articleWrapsIntoLines() {
    const QString text(50, QChar(u'中'));
    const auto lesson = catalog_->lessonFromArticle(article("9", text));
    QVERIFY(lesson);
    QCOMPARE(lesson->lines().size(), size_t(3));
    QCOMPARE(lesson->lines()[0].units.size(), size_t(22));
    QCOMPARE(lesson->lines()[1].units.size(), size_t(22));
    QCOMPARE(lesson->lines()[2].units.size(), size_t(6));
    QCOMPARE(lesson->units().size(), size_t(52));
    QCOMPARE(lesson->id(), QStringLiteral("custom-9"));
    QCOMPARE(lesson->mode(), PracticeMode::chinese);
    QCOMPARE(lesson->subtitle(), QStringLiteral("我的文章 · 50 字"));
}

void TestCatalogQueries::articleNormalisesWhiteSpace() {
    // Mixes ideographic spaces, a blank line, a byte order mark, a lone carriage return and
    // trailing line feeds. Each kind of line end counts as one break, outer white space is trimmed
    // and empty paragraphs disappear, which leaves three paragraphs.
    const QString messy = QString::fromUtf16(u"\u3000\u3000你好\r\n\r\n\ufeff  中文  \r绿女\n\n");
    const QString clean = QStringLiteral("你好\n中文\n绿女");
    const auto a = catalog_->lessonFromArticle(article("1", messy));
    const auto b = catalog_->lessonFromArticle(article("1", clean));
    QVERIFY(a && b);
    QCOMPARE(a->text(), clean);
    QCOMPARE(a->units(), b->units());
}

void TestCatalogQueries::articleUnits() {
    const auto lesson = catalog_->lessonFromArticle(article("1", QStringLiteral("你缺A，绿")));
    QVERIFY(lesson);
    const auto& u = lesson->units();
    QCOMPARE(u.size(), size_t(5));
    QCOMPARE(u[0], (PracticeUnit{"你", "ni", "nǐ", false}));
    QCOMPARE(u[1],
             (PracticeUnit{"缺", std::nullopt, std::nullopt, false})); // no pinyin: shown only
    // A Latin letter is typed in lower case and has no reading, so req can be set while py is
    // empty.
    QCOMPARE(u[2], (PracticeUnit{"A", "a", std::nullopt, false}));
    QCOMPARE(u[3], (PracticeUnit{"，", std::nullopt, std::nullopt, false}));
    QCOMPARE(u[4], (PracticeUnit{"绿", "lv", "lǜ", false}));
    // Only units that need typing count: 你, A and 绿, but not 缺 or the comma.
    QCOMPARE(lesson->characterCount(), 3);

    // A table value that is not a string fails the conversion.
    QVERIFY(!catalog_->lessonFromArticle(article("1", QStringLiteral("坏"))));
}

// The rows sit on both sides of each limit: up to 80 typed characters is 1, 81 to 200 is 2, and
// from 201 it is 3.
void TestCatalogQueries::articleDifficulty_data() {
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("difficulty");
    QTest::newRow("80") << 80 << 1;
    QTest::newRow("81") << 81 << 2;
    QTest::newRow("200") << 200 << 2;
    QTest::newRow("201") << 201 << 3;
}

// The four untyped characters make the text longer than the limit it tests: the row for 80 has 84
// characters and would get difficulty 2 if all of them counted.
void TestCatalogQueries::articleDifficulty() {
    QFETCH(int, typed);
    QFETCH(int, difficulty);
    // Untyped characters do not count.
    const QString text = QString(typed, QChar(u'好')) + QStringLiteral("缺缺，。");
    QCOMPARE(catalog_->lessonFromArticle(article("1", text))->difficulty(), difficulty);
}

void TestCatalogQueries::articlePhraseReadings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");
    // Twenty characters leave room for two more on a line of 22, which lets the rows below put a
    // phrase exactly before the cut or across it.
    const QString twenty(20, QChar(u'好'));
    const QString hao20 = QStringList(20, QStringLiteral("hǎo")).join(u' ');
    // 行 alone reads xíng in the pinyin table, so háng can only come from the phrase.
    QTest::newRow("phrase") << "银行"
                            << "yín háng";
    QTest::newRow("characters alone") << "行人"
                                      << "xíng rén";
    // 人行 would give háng; the longer 人行道 starts at the same place and gives xíng.
    QTest::newRow("longest phrase wins") << "人行道"
                                         << "rén xíng dào";
    QTest::newRow("shorter phrase where the longer one ends") << "人行"
                                                              << "rén háng";
    QTest::newRow("first match ends before the next begins")
        << "长大人"
        << "zhǎng dà rén"; // 大人 overlaps 长大 and loses
    QTest::newRow("phrase ends a cut line") << twenty + "银行" << hao20 + " yín háng";
    // 银 is character 22 and 行 starts the next line, yet the phrase still applies: phrases are
    // matched across the cut that wrapping makes, unlike a line break in the text itself.
    QTest::newRow("phrase crosses the line cut") << twenty + "好银行" << hao20 + " hǎo yín háng";
    // With the break between them the two characters are read singly, so 行 falls back to xíng.
    QTest::newRow("not across paragraphs") << "银\n行"
                                           << "yín xíng";
    QTest::newRow("not across punctuation") << "银，行"
                                            << "yín - xíng";
    QTest::newRow("traditional phrase and character") << "銀行後"
                                                      << "yín háng hòu";
    QTest::newRow("no reading at all") << "缺银"
                                       << "- yín";
    // 𠀀 takes two UTF-16 code units but must become a single unit; otherwise an extra "-" would
    // appear.
    QTest::newRow("beyond the BMP") << "𠀀银行"
                                    << "qiū yín háng";
    QTest::newRow("beyond the BMP, in the pinyin table") << "𠳐好"
                                                         << "bó hǎo";
    QTest::newRow("beyond the BMP, split by the line cut")
        << twenty + "好𠀀" << hao20 + " hǎo - -"; // its halves on two lines
}

void TestCatalogQueries::articlePhraseReadings() {
    QFETCH(QString, text);
    QFETCH(QString, readings);
    const auto lesson = catalog_->lessonFromArticle(article("1", text));
    QVERIFY(lesson);
    QCOMPARE(readingsOf(*lesson), readings);
    // What is typed must follow from the reading. This holds for the rows above because they
    // contain no Latin letters, which have a req but no py; a row with one would fail here.
    for (const auto& u : lesson->units())
        QCOMPARE(u.req, u.py ? std::optional(keyquill::normalizePinyin(*u.py)) : std::nullopt);
}

void TestCatalogQueries::articleReadingsSkipBrokenEntries() {
    // A phrase whose syllables do not match its characters, one too long, a value that is not
    // a string, a key of one character: all left out; the good entry stays.
    const auto readings = ArticleReadings::fromBytes(
        R"({"银行":"yín","人行":"rén háng","人行道人行":"a b c d e","长大":1,"大":"dà"})",
        R"({"後":"hòu","銀":2})");
    // Only 人行 survives, having two characters and two syllables; of the single characters only 後
    // does, since 銀 has a number.
    QCOMPARE(readings.phraseCount(), 1);
    QCOMPARE(readings.characterCount(), 1);
    // Input that is not valid JSON, or not an object, gives empty tables instead of an error.
    QCOMPARE(ArticleReadings::fromBytes("{", "[]").phraseCount(), 0);

    // Without article readings, articles read by the pinyin table alone.
    const auto plain = Catalog::fromBytes(catalogJson, pinyinJson(), gameJson());
    QVERIFY(plain.ok());
    // 行 reads xíng without the phrase and 後 has no reading, while 𠳐 still has one because it is in
    // the pinyin table itself.
    QCOMPARE(
        readingsOf(*plain.value()->lessonFromArticle(article("1", QStringLiteral("银行後𠳐")))),
        QStringLiteral("yín xíng - bó"));
}

void TestCatalogQueries::gameQueries() {
    // Each grade is listed once though grade 3 has two books, in ascending order except that grade
    // 0 comes last.
    QCOMPARE(catalog_->gradesFor(GameScript::chinese), (std::vector<int>{1, 3, 0}));
    QCOMPARE(catalog_->gradesFor(GameScript::english), (std::vector<int>{3, 4}));
    const auto grade3 = catalog_->textbooksForGrade(GameScript::chinese, 3);
    QCOMPARE(grade3.size(), size_t(2));
    QVERIFY(catalog_->textbooksForGrade(GameScript::english, 1).empty());
    // zh-3a is the default even though it is not first in sorted order.
    QCOMPARE(catalog_->chineseTextbooks().front().id, QStringLiteral("zh-1a"));
    QCOMPARE(catalog_->defaultTextbookFor(GameScript::chinese).id, QStringLiteral("zh-3a"));
    QCOMPARE(catalog_->defaultTextbookFor(GameScript::english).id, QStringLiteral("en-3a"));
    // The default level belongs to the default English textbook, not to the Chinese one.
    QCOMPARE(catalog_->defaultLevel().id, QStringLiteral("en-3a-1"));
    QCOMPARE(catalog_->textbook(u"en-4a")->grade, 4);
    QVERIFY(!catalog_->textbook(u"zz"));
    QCOMPARE(catalog_->level(u"zh-0-1")->textbookID, QStringLiteral("zh-0"));
    QVERIFY(!catalog_->level(u"zz"));
}

QTEST_GUILESS_MAIN(TestCatalogQueries)
#include "tst_catalog_queries.moc"
