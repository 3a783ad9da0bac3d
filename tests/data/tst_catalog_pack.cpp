// The packed catalog made at build time: it gives the catalog the JSON files give, it is read
// only beside the very files it was made from, and a cut or damaged one is passed over.
#include "data/byte_hash.h"
#include "data/catalog.h"
#include "data/catalog_pack.h"
#include "data/catalog_text.h"
#include "support/asset_fixture.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QtEndian>

using namespace keyquill;
using keyquill::test::AssetFixture;

namespace {

// Content with what the pack must carry over exactly: empty texts, characters beyond the Basic
// Multilingual Plane, a level id given twice (textbooks take the later level), level ids no
// level has, a fractional term, a textbook of no grade, a character whose pinyin is not a
// string.
const QByteArray catalogJson = R"({"lessons":[
  {"id":"from-json","mode":"words","title":"Home row","subtitle":"","difficulty":1,"text":"as\nd",
   "units":[{"c":"a","req":"a"},{"c":"s","req":"s"},{"c":"\n","nl":true},{"c":"d","req":"d"}]},
  {"id":"zh-1","mode":"chinese","title":"你好 𠀀","subtitle":"两个字","difficulty":3,"text":"你好",
   "units":[{"c":"你","req":"ni","py":"nǐ"},{"c":"好","req":"hao","py":"hǎo"}]}],
 "poems":[{"id":"p1","lessonID":"poem-p1","title":"静夜思","author":"李白","dynasty":"唐",
   "form":"五言绝句","difficulty":2,"lines":["床前明月光，","疑是地上霜。"],
   "text":"床前明月光，\n疑是地上霜。","units":[{"c":"床","req":"chuang","py":"chuáng"},{"c":"，"}]}],
 "game":{"levels":[{"id":"fallback","title":"F","subtitle":"","textbookID":"zh-f",
   "textbookTitle":"F","script":"chinese","words":[],"speedScale":1,"spawnScale":1}],
  "textbooks":[{"id":"zh-f","title":"F","shortTitle":"F","grade":1,"script":"chinese",
   "levelIDs":["fallback"]}]}})";
const QByteArray pinyinJson = R"({"你":"nǐ","好":"hǎo","𠀀":"hē","坏":3})";
const QByteArray gameJson = R"({"levels":[
  {"id":"en-1","title":"L1","subtitle":"s","textbookID":"en-3a","textbookTitle":"英语三年级上册",
   "script":"english","words":[{"text":"red","pinyin":"red","displayPinyin":"red",
   "isChinese":false}],"speedScale":0.95,"spawnScale":1.5},
  {"id":"zh-1","title":"第1关","subtitle":"","textbookID":"zh-3a","textbookTitle":"语文三年级上册",
   "script":"chinese","words":[{"text":"你好","pinyin":"nihao","displayPinyin":"nǐ hǎo",
   "isChinese":true}],"speedScale":1,"spawnScale":1},
  {"id":"zh-1","title":"第1关（新）","subtitle":"","textbookID":"zh-3a",
   "textbookTitle":"语文三年级上册","script":"chinese","words":[],"speedScale":1.1,"spawnScale":0.9}],
 "textbooks":[
  {"id":"zh-3a","title":"语文三年级上册","shortTitle":"三上","grade":3,"script":"chinese",
   "levelIDs":["zh-1","nope"]},
  {"id":"zh-x","title":"课外","shortTitle":"课外","grade":0,"script":"chinese","levelIDs":[]},
  {"id":"en-3a","title":"英语三年级上册","shortTitle":"三上","grade":3,"term":1.5,
   "script":"english","levelIDs":["en-1","en-1"]}]})";

CatalogPtr fromJson(const QByteArray& catalog = catalogJson) {
    const auto result = Catalog::fromBytes(catalog, pinyinJson, gameJson);
    return result.ok() ? result.value() : nullptr;
}

quint64 fixtureHash() {
    return CatalogPack::sourceHash(catalogJson, pinyinJson, gameJson);
}

// A pack that records the fixture's hash but holds other content (its first lesson is
// "from-pack"), so that a load tells which of the two it read.
QByteArray otherContentPack() {
    QByteArray other = catalogJson;
    other.replace("from-json", "from-pack");
    return CatalogPack::write(*fromJson(other), fixtureHash());
}

// Writes the body's hash into the header, as for a pack made with that body.
void reseal(QByteArray& pack) {
    qToLittleEndian<quint64>(hashBytes(QByteArrayView(pack).sliced(CatalogPack::headerSize)),
                             pack.data() + 24);
}

CatalogPtr readFixturePack(const QByteArray& pack) {
    return CatalogPack::read(pack, fixtureHash(), std::make_shared<const CatalogText>(catalogJson),
                             nullptr);
}

QString firstLessonOf(const QString& assetRoot) {
    const auto loaded = Catalog::loadFrom(assetRoot);
    if (!loaded.ok())
        return loaded.error();
    return (*loaded)->lessons().empty() ? QString() : (*loaded)->lessons().front().id();
}

// Number of `level` in `catalog`'s list of levels: the textbooks share those levels.
qsizetype levelNumber(const Catalog& catalog, const GameLevelPtr& level) {
    const auto& levels = catalog.levels();
    return std::find(levels.begin(), levels.end(), level) - levels.begin();
}

// Every field the two catalogs hold but the units, and the queries made from them.
void compareCatalogs(const Catalog& a, const Catalog& b) {
    QCOMPARE(a.levels().size(), b.levels().size());
    for (size_t i = 0; i < a.levels().size(); ++i) {
        const GameLevel& x = *a.levels()[i];
        const GameLevel& y = *b.levels()[i];
        QCOMPARE(x.id, y.id);
        QCOMPARE(x.title, y.title);
        QCOMPARE(x.subtitle, y.subtitle);
        QCOMPARE(x.textbookID, y.textbookID);
        QCOMPARE(x.textbookTitle, y.textbookTitle);
        QCOMPARE(x.script, y.script);
        QCOMPARE(x.speedScale, y.speedScale);
        QCOMPARE(x.spawnScale, y.spawnScale);
        QCOMPARE(x.words.size(), y.words.size());
        for (size_t w = 0; w < x.words.size(); ++w) {
            QCOMPARE(x.words[w].text, y.words[w].text);
            QCOMPARE(x.words[w].pinyin, y.words[w].pinyin);
            QCOMPARE(x.words[w].displayPinyin, y.words[w].displayPinyin);
            QCOMPARE(x.words[w].isChinese, y.words[w].isChinese);
        }
    }
    for (const GameScript script : {GameScript::chinese, GameScript::english}) {
        const auto& books = a.textbooksOf(script);
        QCOMPARE(books.size(), b.textbooksOf(script).size());
        for (size_t i = 0; i < books.size(); ++i) {
            const GameTextbook& x = books[i];
            const GameTextbook& y = b.textbooksOf(script)[i];
            QCOMPARE(x.id, y.id);
            QCOMPARE(x.title, y.title);
            QCOMPARE(x.grade, y.grade);
            QCOMPARE(x.term, y.term);
            QCOMPARE(x.script, y.script);
            QCOMPARE(x.levels.size(), y.levels.size());
            for (size_t l = 0; l < x.levels.size(); ++l)
                QCOMPARE(levelNumber(a, x.levels[l]), levelNumber(b, y.levels[l]));
        }
        QCOMPARE(a.gradesFor(script), b.gradesFor(script));
        QCOMPARE(a.defaultTextbookIDFor(script), b.defaultTextbookIDFor(script));
    }
    QCOMPARE(a.defaultLevelID(), b.defaultLevelID());

    QCOMPARE(a.lessons().size(), b.lessons().size());
    for (size_t i = 0; i < a.lessons().size(); ++i) {
        const LessonData& x = a.lessons()[i];
        const LessonData& y = b.lessons()[i];
        QCOMPARE(x.id(), y.id());
        QCOMPARE(x.mode(), y.mode());
        QCOMPARE(x.title(), y.title());
        QCOMPARE(x.subtitle(), y.subtitle());
        QCOMPARE(x.difficulty(), y.difficulty());
        QCOMPARE(x.text(), y.text());
        QCOMPARE(x.characterCount(), y.characterCount());
    }
    QCOMPARE(a.poems().size(), b.poems().size());
    for (size_t i = 0; i < a.poems().size(); ++i) {
        const PoemData& x = a.poems()[i];
        const PoemData& y = b.poems()[i];
        QCOMPARE(x.id(), y.id());
        QCOMPARE(x.lessonID(), y.lessonID());
        QCOMPARE(x.title(), y.title());
        QCOMPARE(x.author(), y.author());
        QCOMPARE(x.dynasty(), y.dynasty());
        QCOMPARE(x.form(), y.form());
        QCOMPARE(x.difficulty(), y.difficulty());
        QCOMPARE(x.lines(), y.lines());
        QCOMPARE(x.text(), y.text());
        QCOMPARE(x.meta(), y.meta());
        QCOMPARE(x.searchText(), y.searchText());
        QCOMPARE(x.characterCount(), y.characterCount());
        QCOMPARE(x.asLesson().id(), y.asLesson().id());
        QCOMPARE(x.asLesson().mode(), y.asLesson().mode());
    }
    QVERIFY(a.pinyinTable() == b.pinyinTable());
}

// The units and lines of lesson `i` of both, built on use.
void compareUnits(const LessonData& a, const LessonData& b) {
    QVERIFY2(a.units() == b.units(), qPrintable(a.id()));
    QCOMPARE(a.lines().size(), b.lines().size());
    for (size_t i = 0; i < a.lines().size(); ++i) {
        QCOMPARE(a.lines()[i].firstUnit, b.lines()[i].firstUnit);
        QCOMPARE(a.lines()[i].units.size(), b.lines()[i].units.size());
    }
}

} // namespace

class TestCatalogPack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedPackGivesTheJsonCatalog();
    void packGivesTheJsonCatalog();
    void packRefusesWhatTheLoaderRefuses();
    void packIsReadOnlyBesideItsSources_data();
    void packIsReadOnlyBesideItsSources();
    void damagedPackIsPassedOver_data();
    void damagedPackIsPassedOver();
    void forgedBodiesAreReadWithinThePack();
    void hashSeesEveryByteAndTheLength();
};

void TestCatalogPack::shippedPackGivesTheJsonCatalog() {
    // The build tree's assets hold the pack the build made; the source tree's hold none.
    const QString sourceRoot = QStringLiteral(KEYQUILL_SOURCE_DIR);
    const QString builtRoot = QStringLiteral(KEYQUILL_BINARY_DIR "/share/keyquill");
    QVERIFY(!QFile::exists(sourceRoot + QStringLiteral("/assets/data/catalog.pack")));
    const auto json = Catalog::loadFrom(sourceRoot);
    QVERIFY2(json.ok(), qPrintable(json.ok() ? QString() : json.error()));
    const auto text = CatalogText::map(builtRoot + QStringLiteral("/assets/data/catalog.json"));
    QVERIFY(text);
    const CatalogPtr packed = CatalogPack::readBeside(builtRoot, text, nullptr);
    QVERIFY2(packed, "the build tree has no pack made from the JSON files beside it");

    compareCatalogs(**json, *packed);
    if (QTest::currentTestFailed())
        return;
    const auto& lessons = (*json)->lessons();
    for (size_t i : {size_t(0), lessons.size() / 2, lessons.size() - 1}) {
        compareUnits(lessons[i], packed->lessons()[i]);
        if (QTest::currentTestFailed())
            return;
    }
    const auto& poems = (*json)->poems();
    for (size_t i : {size_t(0), poems.size() / 2, poems.size() - 1})
        QVERIFY2(poems[i].units() == packed->poems()[i].units(), qPrintable(poems[i].id()));
}

void TestCatalogPack::packGivesTheJsonCatalog() {
    AssetFixture fixture(catalogJson, pinyinJson, gameJson);
    const auto pack = CatalogPack::pack(catalogJson, pinyinJson, gameJson);
    QVERIFY(pack.ok());
    fixture.write(QStringLiteral("catalog.pack"), *pack);
    const CatalogPtr json = fromJson();
    QVERIFY(json);
    const auto text =
        CatalogText::map(fixture.root() + QStringLiteral("/assets/data/catalog.json"));
    const CatalogPtr packed = CatalogPack::readBeside(fixture.root(), text, nullptr);
    QVERIFY(packed);

    compareCatalogs(*json, *packed);
    if (QTest::currentTestFailed())
        return;
    for (size_t i = 0; i < json->lessons().size(); ++i) {
        compareUnits(json->lessons()[i], packed->lessons()[i]);
        if (QTest::currentTestFailed())
            return;
    }
    compareUnits(json->poems()[0].asLesson(), packed->poems()[0].asLesson());
    QCOMPARE(packed->poems()[0].asLesson().units().data(), packed->poems()[0].units().data());

    // The table reads articles the same, down to the character whose pinyin is not a string.
    const CustomArticle article{
        QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("你好𠀀 ok"), {}, {}};
    const auto fromJsonLesson = json->lessonFromArticle(article);
    const auto fromPackLesson = packed->lessonFromArticle(article);
    QVERIFY(fromJsonLesson && fromPackLesson);
    QVERIFY(fromJsonLesson->units() == fromPackLesson->units());
    const CustomArticle broken{
        QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("你坏"), {}, {}};
    QVERIFY(!json->lessonFromArticle(broken));
    QVERIFY(!packed->lessonFromArticle(broken));
}

void TestCatalogPack::packRefusesWhatTheLoaderRefuses() {
    // The packer fails the build with the loader's own message.
    QByteArray broken = catalogJson;
    broken.replace(R"("mode":"words")", R"("mode":"poetry")");
    const auto loaded = Catalog::fromBytes(broken, pinyinJson, gameJson);
    const auto pack = CatalogPack::pack(broken, pinyinJson, gameJson);
    QVERIFY(!loaded.ok());
    QVERIFY(!pack.ok());
    QCOMPARE(pack.error(), loaded.error());
}

void TestCatalogPack::packIsReadOnlyBesideItsSources_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before"); // null: the file is removed
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("fromPack");
    const QString catalog = QStringLiteral("catalog.json");
    const QString pinyin = QStringLiteral("pinyin.json");
    const QString game = QStringLiteral("game_textbooks.json");
    QTest::newRow("the files it was made from")
        << catalog << QByteArray("") << QByteArray("") << true;
    const QByteArray end = catalogJson.right(5);
    QTest::newRow("catalog.json, one byte changed")
        << catalog << QByteArray("Home row") << QByteArray("Home rox") << false;
    QTest::newRow("catalog.json, one byte added at the end")
        << catalog << end << end + ' ' << false;
    QTest::newRow("pinyin.json, one byte changed")
        << pinyin << QByteArray("hǎo") << QByteArray("hǎp") << false;
    QTest::newRow("game_textbooks.json, one byte changed")
        << game << QByteArray("\"L1\"") << QByteArray("\"L2\"") << false;
    QTest::newRow("game_textbooks.json removed") << game << QByteArray() << QByteArray() << false;
}

void TestCatalogPack::packIsReadOnlyBesideItsSources() {
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, fromPack);
    AssetFixture fixture(catalogJson, pinyinJson, gameJson);
    fixture.write(QStringLiteral("catalog.pack"), otherContentPack());
    const QString path = fixture.root() + QStringLiteral("/assets/data/") + file;
    if (before.isNull()) {
        QVERIFY(QFile::remove(path));
    } else if (!before.isEmpty()) {
        QFile source(path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        source.close();
        QCOMPARE(bytes.count(before), 1);
        fixture.write(file, bytes.replace(before, after));
    }
    QCOMPARE(firstLessonOf(fixture.root()),
             fromPack ? QStringLiteral("from-pack") : QStringLiteral("from-json"));
}

void TestCatalogPack::damagedPackIsPassedOver_data() {
    QTest::addColumn<qsizetype>("size"); // the pack cut (or grown with zeros) to this size
    QTest::addColumn<qsizetype>("flip"); // a byte whose bits are flipped, or -1
    const qsizetype whole = otherContentPack().size();
    QTest::newRow("empty") << qsizetype(0) << qsizetype(-1);
    QTest::newRow("cut in the magic") << qsizetype(4) << qsizetype(-1);
    QTest::newRow("cut in the header") << qsizetype(20) << qsizetype(-1);
    QTest::newRow("header alone") << CatalogPack::headerSize << qsizetype(-1);
    QTest::newRow("cut in the string table") << CatalogPack::headerSize + 12 << qsizetype(-1);
    QTest::newRow("cut in half") << whole / 2 << qsizetype(-1);
    QTest::newRow("last word missing") << whole - 4 << qsizetype(-1);
    QTest::newRow("last byte missing") << whole - 1 << qsizetype(-1);
    QTest::newRow("a word more") << whole + 4 << qsizetype(-1);
    QTest::newRow("magic") << whole << qsizetype(0);
    QTest::newRow("format version") << whole << qsizetype(8);
    QTest::newRow("body length") << whole << qsizetype(12);
    QTest::newRow("source hash") << whole << qsizetype(16);
    QTest::newRow("body hash") << whole << qsizetype(31);
    QTest::newRow("string count") << whole << CatalogPack::headerSize;
    QTest::newRow("shared strings") << whole << CatalogPack::headerSize + 4;
    QTest::newRow("an offset") << whole << CatalogPack::headerSize + 12;
    QTest::newRow("in the middle") << whole << whole / 2;
    QTest::newRow("last byte") << whole << whole - 1;
}

void TestCatalogPack::damagedPackIsPassedOver() {
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, flip);
    QByteArray pack = otherContentPack();
    pack.resize(size, '\0');
    if (flip >= 0)
        pack[flip] = char(~pack[flip]);
    QVERIFY(!readFixturePack(pack));
    AssetFixture fixture(catalogJson, pinyinJson, gameJson);
    fixture.write(QStringLiteral("catalog.pack"), pack);
    QCOMPARE(firstLessonOf(fixture.root()), QStringLiteral("from-json"));
}

void TestCatalogPack::forgedBodiesAreReadWithinThePack() {
    // Bodies changed under a matching hash, which no damage by chance gives: every count,
    // number and offset is still checked, so each reads as some catalog or as none, never
    // outside the pack (the sanitized build of this test tells).
    const QByteArray original = CatalogPack::write(*fromJson(), fixtureHash());
    QVERIFY(readFixturePack(original));
    const qsizetype words = (original.size() - CatalogPack::headerSize) / 4;
    int read = 0;
    for (qsizetype i = 0; i < words; ++i) {
        const quint32 word =
            qFromLittleEndian<quint32>(original.constData() + CatalogPack::headerSize + 4 * i);
        for (const quint32 forged : {0u, 1u, word + 1, word - 1, word ^ 0x80000000u, ~0u}) {
            QByteArray pack = original;
            qToLittleEndian<quint32>(forged, pack.data() + CatalogPack::headerSize + 4 * i);
            reseal(pack);
            if (const CatalogPtr catalog = readFixturePack(pack)) {
                ++read;
                qsizetype length = 0; // every text is whole
                for (const auto& lesson : catalog->lessons())
                    length += lesson.title().size() + lesson.text().size();
                for (const QString& pinyin : catalog->pinyinTable())
                    length += pinyin.size();
                QVERIFY(length >= 0);
            }
        }
    }
    // Some forged bodies still read (a changed difficulty is a difficulty): the hash above
    // was taken, and the reader's checks were reached.
    QVERIFY(read > 0);
    // A body cut short, or one with a word more than its sections hold, under a matching
    // length and hash.
    for (qsizetype kept = 0; kept <= words + 1; ++kept) {
        if (kept == words)
            continue;
        QByteArray pack = original.first(CatalogPack::headerSize + 4 * std::min(kept, words));
        pack.resize(CatalogPack::headerSize + 4 * kept, '\0');
        qToLittleEndian<quint32>(quint32(kept), pack.data() + 12);
        reseal(pack);
        QVERIFY2(!readFixturePack(pack), qPrintable(QString::number(kept)));
    }
}

void TestCatalogPack::hashSeesEveryByteAndTheLength() {
    // Runs of zeros differ by their length alone; the seed changes the value.
    QSet<quint64> seen;
    for (int length = 0; length <= 200; ++length)
        seen.insert(hashBytes(QByteArray(length, '\0')));
    QCOMPARE(seen.size(), 201);
    QVERIFY(hashBytes("catalog", 1) != hashBytes("catalog", 2));

    // A bit flipped anywhere, in the lanes' stripes or in the tail, is seen.
    QByteArray bytes(203, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 37 + 11);
    const quint64 whole = hashBytes(bytes);
    QCOMPARE(hashBytes(bytes), whole);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray changed = bytes;
            changed[i] = char(changed[i] ^ (1 << bit));
            QVERIFY2(hashBytes(changed) != whole, qPrintable(QString::number(i)));
        }
    }
}

QTEST_GUILESS_MAIN(TestCatalogPack)
#include "tst_catalog_pack.moc"
