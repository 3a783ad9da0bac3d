// The content that ships with the program: it loads, and it keeps the promises the program
// relies on.
#include "base/json_read.h"
#include "data/catalog.h"
#include "models/text_util.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace keyquill;

// Works on the real asset files, so a failure here may come from a change of content as well as of
// code. The slots share one loaded catalog, and most messages name the lesson, level or character
// at fault.
class TestShippedAssets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lessonIdsAreUniquePerMode();
    void requiredIdsExist();
    void chineseUnitsTypeTheirPinyin();
    void everyChineseCharacterHasPinyin();
    void gameWordsTypeLettersOnly();
    void unitsMatchTheirText();
    void unitsBuiltOnUseEqualThoseBuiltAtOnce();
    void articlesReadPhrases_data();
    void articlesReadPhrases();
    void articleTablesReadAsWritten();

private:
    CatalogPtr catalog_;
};

void TestShippedAssets::initTestCase() {
    // KEYQUILL_SOURCE_DIR has to be defined by the build as a string literal, because it is pasted
    // together with other literals further down.
    const auto result = Catalog::loadFrom(QStringLiteral(KEYQUILL_SOURCE_DIR));
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error()));
    catalog_ = result.value();
}

void TestShippedAssets::lessonIdsAreUniquePerMode() {
    // The set starts empty for each mode: two modes may share an id, since a base lesson is looked
    // up by mode and id together.
    for (PracticeMode mode : allPracticeModes) {
        QSet<QString> ids;
        for (const auto& lesson : catalog_->lessonsFor(mode)) {
            QVERIFY2(!ids.contains(lesson.id()), qPrintable(lesson.id()));
            ids.insert(lesson.id());
        }
    }
    // A poem has two ids, its own and the one it uses as a lesson, and each kind must be unique in
    // itself.
    QSet<QString> poemIds, poemLessonIds;
    for (const auto& poem : catalog_->poems()) {
        QVERIFY2(!poemIds.contains(poem.id()), qPrintable(poem.id()));
        QVERIFY2(!poemLessonIds.contains(poem.lessonID()), qPrintable(poem.lessonID()));
        // Poems resolve in Chinese mode beside the base lessons, so a shared id would make one of
        // the two unreachable or ambiguous.
        QVERIFY2(!catalog_->baseLesson(PracticeMode::chinese, poem.lessonID()),
                 qPrintable(poem.lessonID()));
        // The prefix belongs to lessons made from the user's articles; a poem that used it could
        // collide with one.
        QVERIFY2(!poem.lessonID().startsWith(u"custom-"), qPrintable(poem.lessonID()));
        poemIds.insert(poem.id());
        poemLessonIds.insert(poem.lessonID());
    }
}

namespace {
// Lines compare by their place; their spans point into different vectors.
bool sameLines(const std::vector<LessonLine>& a, const std::vector<LessonLine>& b) {
    // The form of std::equal with both ends also returns false when the lengths differ, so no
    // separate size check is needed.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const LessonLine& x, const LessonLine& y) {
                          return x.index == y.index && x.firstUnit == y.firstUnit &&
                                 x.units.size() == y.units.size();
                      });
}
} // namespace

void TestShippedAssets::unitsBuiltOnUseEqualThoseBuiltAtOnce() {
    // The catalog builds units on first use; the same file read with every unit built at once
    // must give the same units, lines and counts for every lesson and poem.
    QFile file(QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/data/catalog.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = json::readOpenFile(file);
    // The parser owns the memory that the parsed elements refer to, so it has to outlive doc and
    // must not parse anything else while doc is in use.
    simdjson::dom::parser parser;
    const json::Where where("catalog.json");
    const json::ObjectReader doc(json::parseDocument(parser, bytes), where);

    // A failed check returns from this lambda only, so the loops below go on and later lessons are
    // still compared.
    const auto check = [](const LessonData& lazy, const LessonData& eager) {
        QCOMPARE(lazy.id(), eager.id());
        QCOMPARE(lazy.characterCount(), eager.characterCount());
        QVERIFY2(lazy.units() == eager.units(), qPrintable(lazy.id()));
        QVERIFY2(sameLines(lazy.lines(), eager.lines()), qPrintable(lazy.id()));
        // The lines point into the units the lesson keeps.
        const auto& units = lazy.units();
        // Comparing addresses, not contents, shows that a line's span is a view into the lesson's
        // own units and starts at firstUnit.
        for (const LessonLine& line : lazy.lines())
            QVERIFY(line.units.data() == units.data() + line.firstUnit);
    };
    const auto lessons = doc.array("lessons");
    // The sizes are compared first because the loop indexes the catalog by the position in the
    // file.
    QCOMPARE(catalog_->lessons().size(), lessons.size());
    size_t i = 0;
    for (auto item : lessons) {
        check(catalog_->lessons()[i], LessonData::fromJson(item, where.key("lessons").at(i)));
        ++i;
    }
    const auto poems = doc.array("poems");
    QCOMPARE(catalog_->poems().size(), poems.size());
    i = 0;
    for (auto item : poems) {
        const PoemData eager = PoemData::fromJson(item, where.key("poems").at(i));
        check(catalog_->poems()[i].asLesson(), eager.asLesson());
        // A poem offers its units directly as well as through asLesson(), so both ways are
        // compared.
        QVERIFY(catalog_->poems()[i].units() == eager.units());
        ++i;
    }
}

void TestShippedAssets::requiredIdsExist() {
    const auto keyboard = catalog_->lessonsFor(PracticeMode::keyboard);
    // Has to come before front(), which is undefined on an empty range.
    QVERIFY(!keyboard.empty());
    QCOMPARE(keyboard.front().id(), QStringLiteral("kb-home"));
    QVERIFY(catalog_->textbook(u"zh-3a"));
    QCOMPARE(catalog_->defaultTextbookFor(GameScript::chinese).id, QStringLiteral("zh-3a"));
    QVERIFY(!catalog_->englishTextbooks().empty());
    QVERIFY(!catalog_->englishTextbooks().front().levels.empty());
    // Free practice is not listed, so it is not required to have any lessons.
    for (PracticeMode mode : {PracticeMode::keyboard, PracticeMode::words, PracticeMode::articles,
                              PracticeMode::chinese})
        QVERIFY2(!catalog_->lessonsFor(mode).empty(), qPrintable(practiceModeName(mode)));
    // The same range, 1 to 3, that the difficulty of a user's article falls in.
    for (const auto& lesson : catalog_->lessons())
        QVERIFY2(lesson.difficulty() >= 1 && lesson.difficulty() <= 3, qPrintable(lesson.id()));
}

void TestShippedAssets::chineseUnitsTypeTheirPinyin() {
    // Returns the first problem as text, or an empty string if there is none. The QtTest macros
    // cannot be used inside, since on failure they return without a value, so the callers compare
    // the result with an empty string and the message shows up in the failure.
    auto check = [](const LessonData& lesson) {
        for (const auto& unit : lesson.units()) {
            if (unit.nl) {
                if (unit.req)
                    return lesson.id() + ": a line break needs typing";
                continue;
            }
            // The code point test reads one UTF-16 code unit, so it applies only to units of
            // length one; punctuation and Latin letters may go without a reading.
            const bool chinese = unit.c.size() == 1 && isChineseCodePoint(unit.c[0].unicode());
            if (chinese && (!unit.py || !unit.req))
                return lesson.id() + ": " + unit.c + " has no pinyin";
            // Catches a req that was edited apart from its reading: for "lǜ" it must be "lv".
            if (unit.py && unit.req && *unit.req != normalizePinyin(*unit.py))
                return lesson.id() + ": " + unit.c + " types " + *unit.req + " for " + *unit.py;
        }
        return QString();
    };
    for (const auto& lesson : catalog_->lessonsFor(PracticeMode::chinese))
        QCOMPARE(check(lesson), QString());
    for (const auto& poem : catalog_->poems())
        QCOMPARE(check(poem.asLesson()), QString());
}

// Gathers all the gaps before failing, so that one run names each missing character, once.
void TestShippedAssets::everyChineseCharacterHasPinyin() {
    QStringList missing;
    auto scan = [&](const QString& text) {
        for (QChar ch : text)
            if (isChineseCodePoint(ch.unicode()) && !catalog_->pinyinTable().contains(ch.unicode()))
                missing << QString(ch);
    };
    for (const auto& lesson : catalog_->lessonsFor(PracticeMode::chinese))
        scan(lesson.text());
    for (const auto& poem : catalog_->poems())
        scan(poem.text());
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

void TestShippedAssets::gameWordsTypeLettersOnly() {
    // At least one letter and nothing else: a tone mark, a space or an ü left in a word's pinyin
    // fails, as "lǜ" would where "lv" passes.
    static const QRegularExpression letters(QStringLiteral("^[a-z]+$"));
    for (const auto& level : catalog_->levels()) {
        // A level without words would pass the loop below unnoticed.
        QVERIFY2(!level->words.empty(), qPrintable(level->id));
        for (const auto& word : level->words)
            QVERIFY2(letters.match(word.pinyin).hasMatch(),
                     qPrintable(level->id + ": " + word.text));
    }
}

void TestShippedAssets::unitsMatchTheirText() {
    // Joins the units' characters, line breaks included, so a unit dropped, doubled or out of
    // order makes the result differ from the text.
    auto joined = [](const std::vector<PracticeUnit>& units) {
        QString s;
        for (const auto& u : units)
            s += u.c;
        return s;
    };
    for (const auto& lesson : catalog_->lessons())
        QCOMPARE(joined(lesson.units()), lesson.text());
    for (const auto& poem : catalog_->poems())
        QCOMPARE(joined(poem.units()), poem.text());
}

namespace {
// The lesson must exist: it is dereferenced unchecked, so a text that fails to convert must not be
// passed.
QString readingsOf(const std::optional<LessonData>& lesson) {
    QStringList out;
    for (const auto& u : lesson->units())
        if (!u.nl)
            out << u.py.value_or(QStringLiteral("-"));
    return out.join(u' ');
}
CustomArticle article(const QString& text) {
    return {QStringLiteral("1"), QStringLiteral("t"), text, {}, {}};
}
// A file that cannot be opened or parsed gives an empty object, so callers have to check the size
// before trusting a loop over it.
QJsonObject assetObject(const char* name) {
    QFile f(QStringLiteral(KEYQUILL_SOURCE_DIR "/assets/data/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}
} // namespace

// Words the character table alone reads wrongly, in a user's article.
void TestShippedAssets::articlesReadPhrases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readings");
    QTest::newRow("银行") << "我去银行。"
                          << "wǒ qù yín háng -";
    QTest::newRow("长大") << "长大以后"
                          << "zhǎng dà yǐ hòu";
    QTest::newRow("重庆") << "重庆"
                          << "chóng qìng";
    // 乐 occurs twice with different readings, yuè in 音乐 and lè in 快乐, so no single entry for the
    // character could satisfy the row.
    QTest::newRow("音乐 and 快乐") << "音乐很快乐"
                                   << "yīn yuè hěn kuài lè";
    // Here 觉 reads jué in 觉得 and jiào in 睡觉, within one sentence.
    QTest::newRow("睡觉 and 觉得") << "我觉得该睡觉了"
                                   << "wǒ jué de gāi shuì jiào le";
    QTest::newRow("行 in a longer word") << "人行道"
                                         << "rén xíng dào";
    QTest::newRow("traditional") << "後來他說銀行裡"
                                 << "hòu lái tā shuō yín háng lǐ";
    QTest::newRow("rare characters") << "㐀丂"
                                     << "qiū kǎo";
}

void TestShippedAssets::articlesReadPhrases() {
    QFETCH(QString, text);
    QFETCH(QString, readings);
    QCOMPARE(readingsOf(catalog_->lessonFromArticle(article(text))), readings);
}

// Every entry of the tables of the user's articles is read as the generator wrote it: each
// character (none of them also in the pinyin table) alone, each phrase alone.
void TestShippedAssets::articleTablesReadAsWritten() {
    const QJsonObject more = assetObject("pinyin_more.json");
    const QJsonObject phrases = assetObject("phrases.json");
    // Without these lower limits, a missing or truncated file would let the loops below run over
    // nothing and pass.
    QVERIFY(more.size() > 30000);
    QVERIFY(phrases.size() > 10000);
    static const QRegularExpression keys(QStringLiteral("^[a-z]+$"));
    QStringList wrong;
    for (auto it = more.begin(); it != more.end(); ++it) {
        if (const auto character = soleCodePoint(it.key());
            character && catalog_->pinyinTable().contains(*character))
            wrong << it.key() + QStringLiteral(" is in both tables");
        const auto lesson = catalog_->lessonFromArticle(article(it.key()));
        // The size is tested first so that units()[0] is read only when there is exactly one unit,
        // which also makes a character split into two halves count as wrong.
        if (lesson->units().size() != 1 || lesson->units()[0].py != it.value().toString() ||
            !keys.match(*lesson->units()[0].req).hasMatch())
            wrong << it.key();
    }
    // The table writes syllables separated by single spaces, the same form readingsOf produces, so
    // the strings compare directly.
    for (auto it = phrases.begin(); it != phrases.end(); ++it)
        if (readingsOf(catalog_->lessonFromArticle(article(it.key()))) != it.value().toString())
            wrong << it.key();
    // The message is limited to the first 20 entries, as a broken table could yield thousands.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u' ')));
}

QTEST_GUILESS_MAIN(TestShippedAssets)
#include "tst_shipped_assets.moc"
