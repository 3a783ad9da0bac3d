/*
 * Turns the asset files under one root into a catalog of lessons, poems, game textbooks, levels
 * and character readings, and answers lookups on it. Loading prefers the prebuilt pack; otherwise
 * the JSON files go through fromText(), which fills a new catalog and turns a thrown JsonError
 * into a failed Result. read() does this on a worker thread and load() hands the outcome to the
 * application's thread. The lookups scan the lists in order, so the first match wins. A user's
 * article has no stored lesson: lessonFromArticle() builds one from its text whenever
 * resolveLesson() or nextLesson() needs it.
 */
#include "data/catalog.h"

#include "base/memory_hints.h"

#include "base/json_read.h"
#include "base/startup_trace.h"
#include "data/catalog_pack.h"
#include "data/catalog_text.h"
#include "models/text_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace keyquill {

namespace {

// Failing to open the file and failing while reading it both come back as a failed Result with the
// same wording, which names the path relative to the root and not the root itself. No JsonError
// leaves this function.
Result<QByteArray> readAsset(const QString& root, const QString& relative) {
    const auto cannotRead = [&](const QString& why) {
        return Result<QByteArray>::failure(relative + QStringLiteral(": cannot read (") + why +
                                           u')');
    };
    QFile file(QDir(root).filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(file.errorString());
    try {
        return json::readOpenFile(file);
    } catch (const json::JsonError& error) {
        return cannotRead(error.message());
    }
}

// Grade 0 sorts as 99, which puts it behind the numbered grades instead of in front: 0, 3, 1 come
// out as 1, 3, 0.
int sortGrade(int grade) {
    return grade == 0 ? 99 : grade;
}

// The tone table: one lower-case character to its plain letter.
char16_t plainLetter(char16_t c) {
    switch (c) {
    case u'ā':
    case u'á':
    case u'ǎ':
    case u'à':
        return u'a';
    case u'ē':
    case u'é':
    case u'ě':
    case u'è':
    case u'ê':
        return u'e';
    case u'ī':
    case u'í':
    case u'ǐ':
    case u'ì':
        return u'i';
    case u'ō':
    case u'ó':
    case u'ǒ':
    case u'ò':
        return u'o';
    case u'ū':
    case u'ú':
    case u'ǔ':
    case u'ù':
        return u'u';
    // Every form of ü becomes v, the key it is typed with, so that lǜ and lù stay different: "lv"
    // and "lu".
    case u'ǖ':
    case u'ǘ':
    case u'ǚ':
    case u'ǜ':
    case u'ü':
        return u'v';
    case u'ń':
    case u'ň':
    case u'ǹ':
        return u'n';
    case u'ḿ':
        return u'm';
    default:
        return c;
    }
}

// Plain ASCII ranges on purpose: full-width letters and digits and accented letters do not pass,
// so normalizePinyin() drops whatever the tone table has not already made plain.
bool isAsciiLowerOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}
bool isAsciiAlnum(char16_t c) {
    return isAsciiLowerOrDigit(c) || (c >= u'A' && c <= u'Z');
}

// Counted in UTF-16 code units. Both wrapChineseParagraphs() and lessonFromArticle() cut with this
// length, and they must go on cutting at the same places, or a lesson's units no longer spell its
// text.
constexpr qsizetype chineseLineLength = 22;

// The paragraphs of an article: "\r\n" and "\r" read as "\n", each paragraph trimmed of white
// space, empty ones dropped. The views point into `normalized`, which the caller keeps.
std::vector<QStringView> chineseParagraphs(QStringView text, QString& normalized) {
    normalized = text.toString();
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    std::vector<QStringView> out;
    // The views are taken after the last change to `normalized`; changing it later could move its
    // buffer and leave them dangling.
    for (QStringView paragraph : QStringView(normalized).split(u'\n')) {
        const QStringView trimmed = trimWhiteSpace(paragraph);
        if (!trimmed.isEmpty())
            out.push_back(trimmed);
    }
    return out;
}

// The paragraphs cut into lines of 22 code units, all joined by "\n".
QString wrapChineseParagraphs(const std::vector<QStringView>& paragraphs) {
    QString out;
    for (QStringView paragraph : paragraphs) {
        // A paragraph of 45 code units gives lines of 22, 22 and 1; one of exactly 22 gives a
        // single line with no empty one after it.
        for (qsizetype at = 0; at < paragraph.size(); at += chineseLineLength) {
            // The break goes in front of a line, so the text neither begins nor ends with one.
            if (!out.isEmpty())
                out += u'\n';
            out += paragraph.mid(at, chineseLineLength);
        }
    }
    return out;
}

} // namespace

// Gives the keys to type for a toned reading: "Yín háng" becomes "yinhang". Spaces, apostrophes
// and other signs are dropped, and a text without letters or digits gives an empty string.
QString normalizePinyin(QStringView raw) {
    // Lower case comes first because the tone table holds lower-case letters alone; a capital Ā
    // would otherwise be dropped instead of becoming a.
    const QString lower = raw.toString().toLower();
    QString out;
    out.reserve(lower.size());
    for (QChar ch : lower) {
        const char16_t plain = plainLetter(ch.unicode());
        if (isAsciiLowerOrDigit(plain))
            out += QChar(plain);
    }
    return out;
}

Result<CatalogPtr> Catalog::loadFrom(const QString& assetRoot) {
    const QString catalogFile = QStringLiteral("assets/data/catalog.json");
    // Mapping the file is tried first; reading it into memory is the fallback, and its error is
    // the one reported when neither works.
    std::shared_ptr<const CatalogText> catalogText =
        CatalogText::map(QDir(assetRoot).filePath(catalogFile));
    if (!catalogText) {
        const Result<QByteArray> catalogBytes = readAsset(assetRoot, catalogFile);
        if (!catalogBytes.ok())
            return Result<CatalogPtr>::failure(catalogBytes.error());
        catalogText = std::make_shared<const CatalogText>(*catalogBytes);
    }
    // Nothing is read here. The function may run long after this call has returned, so it keeps
    // its own copy of the root.
    auto articleReadings = std::make_shared<const LazyArticleReadings>(
        [assetRoot] { return ArticleReadings::loadFrom(assetRoot); });
    // The pack made at build time, when it was made from these very files; else the files.
    if (CatalogPtr packed = CatalogPack::readBeside(assetRoot, catalogText, articleReadings))
        return packed;
    // Without a pack the pinyin table is required, and failing to read it fails the load, unlike
    // the game file below, for which fromText() has a fallback.
    const Result<QByteArray> pinyinBytes =
        readAsset(assetRoot, QStringLiteral("assets/data/pinyin.json"));
    if (!pinyinBytes.ok())
        return Result<CatalogPtr>::failure(pinyinBytes.error());
    QByteArray gameBytes; // a missing or unreadable file is as good as an empty one
    QFile gameFile(QDir(assetRoot).filePath(QStringLiteral("assets/data/game_textbooks.json")));
    if (gameFile.open(QIODevice::ReadOnly)) {
        try {
            gameBytes = json::readOpenFile(gameFile);
        } catch (const json::JsonError&) {
            gameBytes.clear();
        }
    }
    return fromText(catalogText, *pinyinBytes, gameBytes, std::move(articleReadings));
}

// Builds from contents already in memory and never looks for a pack. `articleReadings` may be
// null; articles are then read with the pinyin table alone.
Result<CatalogPtr> Catalog::fromBytes(const QByteArray& catalogBytes, const QByteArray& pinyinBytes,
                                      const QByteArray& gameBytes,
                                      LazyArticleReadingsPtr articleReadings) {
    return fromText(std::make_shared<const CatalogText>(catalogBytes), pinyinBytes, gameBytes,
                    std::move(articleReadings));
}

Result<CatalogPtr> Catalog::fromText(const std::shared_ptr<const CatalogText>& catalogText,
                                     const QByteArray& pinyinBytes, const QByteArray& gameBytes,
                                     LazyArticleReadingsPtr articleReadings) {
    using simdjson::dom::element;
    // However the read ends, a mapped text's pages go back until a lesson is built from it.
    const auto release = qScopeGuard([&catalogText] { catalogText->releasePages(); });
    // The result is all or nothing: a JsonError from any step below discards the partly filled
    // catalog and becomes the error text.
    try {
        const json::StringPool pool; // units repeat the same short texts
        auto catalog = std::shared_ptr<Catalog>(new Catalog());
        catalog->articleReadings_ = std::move(articleReadings);

        // The lessons' and poems' units are only checked here, and built from the kept text
        // when first used.
        simdjson::dom::parser catalogParser;
        const json::Where catalogWhere("catalog.json");
        const element catalogDoc = json::parseDocument(catalogParser, catalogText->bytes(),
                                                       QStringLiteral("catalog.json"));
        const json::ObjectReader catalogObject(catalogDoc, catalogWhere);

        // Each document has its own parser, because a simdjson element points into the parser that
        // made it and becomes invalid when that parser reads another document or is destroyed. All
        // of them live until the end of the try block.
        simdjson::dom::parser pinyinParser;
        const json::Where pinyinWhere("pinyin.json");
        const auto pinyinObject = json::asObject(
            json::parseDocument(pinyinParser, pinyinBytes, QStringLiteral("pinyin.json")),
            pinyinWhere);

        // The game textbooks come from their own file; the catalog's "game" object is the
        // fallback when that file is missing (empty), invalid or not an object.
        simdjson::dom::parser gameParser;
        std::optional<element> gameDoc;
        {
            element doc;
            if (!gameBytes.isEmpty() &&
                json::parseBytes(gameParser, gameBytes, doc) == simdjson::SUCCESS &&
                doc.is_object())
                gameDoc = doc;
        }
        const json::Where gameFileWhere("game_textbooks.json");
        const json::Where catalogGameWhere = catalogWhere.key("game");
        // The choice is made once, on whether the file parsed to an object. An error found deeper
        // inside that object does not lead back to the catalog's "game" object.
        const bool useFallback = !gameDoc;
        if (useFallback) {
            gameDoc = catalogObject.find("game");
            if (!gameDoc || !gameDoc->is_object())
                json::fail(catalogGameWhere,
                           QStringLiteral(
                               "game_textbooks.json cannot be used and there is no game object"));
        }
        // Errors from here on name the source really used: the game file itself, or the "game" key
        // of catalog.json.
        const json::Where& gameWhere = useFallback ? catalogGameWhere : gameFileWhere;
        const json::ObjectReader game(*gameDoc, gameWhere);

        // The levels are read before the textbooks, which are given this map to find their levels
        // by id.
        QHash<QString, GameLevelPtr> levelsById;
        {
            const json::Where where = gameWhere.key("levels");
            qsizetype i = 0;
            for (auto item : game.array("levels")) {
                auto level =
                    std::make_shared<const GameLevel>(GameLevel::fromJson(item, where.at(i++)));
                // The map takes its reference first, since the next line moves `level` away.
                levelsById.insert(level->id, level);
                catalog->levels_.push_back(std::move(level));
            }
        }
        std::vector<GameTextbook> textbooks;
        {
            const json::Where where = gameWhere.key("textbooks");
            qsizetype i = 0;
            for (auto item : game.array("textbooks"))
                textbooks.push_back(GameTextbook::fromJson(item, where.at(i++), levelsById));
        }
        // Orders by grade, then term, then title, with grade 0 last; books equal in all three keep
        // their order in the file. The split by script below preserves this order, so the front of
        // each list is its lowest grade, which defaultTextbookFor() relies on.
        std::stable_sort(textbooks.begin(), textbooks.end(),
                         [](const GameTextbook& a, const GameTextbook& b) {
                             if (sortGrade(a.grade) != sortGrade(b.grade))
                                 return sortGrade(a.grade) < sortGrade(b.grade);
                             if (a.term != b.term)
                                 return a.term < b.term;
                             return a.title < b.title;
                         });
        for (auto& book : textbooks)
            (book.script == GameScript::chinese ? catalog->chineseTextbooks_
                                                : catalog->englishTextbooks_)
                .push_back(std::move(book));

        {
            const json::Where where = catalogWhere.key("lessons");
            const auto lessons = catalogObject.array("lessons");
            catalog->lessons_.reserve(lessons.size());
            // One units source is shared by all lessons, and a lesson is told its place in the
            // "lessons" array. The index must therefore count every item of the array, without
            // skipping or reordering.
            const auto units = catalogUnits(catalogText, "lessons", lessons.size());
            int i = 0;
            for (auto item : lessons) {
                catalog->lessons_.push_back(
                    LessonData::fromJson(item, where.at(i), LazyUnits{units, i}));
                ++i;
            }
        }
        {
            const json::Where where = catalogWhere.key("poems");
            const auto poems = catalogObject.array("poems");
            catalog->poems_.reserve(poems.size());
            // Poems have a source of their own over the "poems" array, so their index starts again
            // at 0.
            const auto units = catalogUnits(catalogText, "poems", poems.size());
            int i = 0;
            for (auto item : poems) {
                catalog->poems_.push_back(
                    PoemData::fromJson(item, where.at(i), LazyUnits{units, i}));
                ++i;
            }
        }

        catalog->pinyin_.reserve(static_cast<qsizetype>(pinyinObject.size()));
        for (auto [key, value] : pinyinObject) {
            // Readings are looked up one character at a time: a longer key is never asked for.
            const std::optional<char32_t> character = soleCodePoint(json::toQString(key));
            if (!character)
                continue;
            std::string_view s;
            // A reading that is not a string does not fail the load. The character is remembered
            // as invalid, and lessonFromArticle() then refuses an article that contains it.
            if (value.get_string().get(s) == simdjson::SUCCESS)
                catalog->pinyin_.insert(*character, json::StringPool::intern(s));
            else
                catalog->invalidPinyin_.insert(*character);
        }
        return CatalogPtr(std::move(catalog));
    } catch (const json::JsonError& error) {
        return Result<CatalogPtr>::failure(error.message());
    }
}

QFuture<Result<CatalogPtr>> Catalog::read(const QString& assetRoot) {
    // The root is captured by value because the work runs on a pool thread and may outlast the
    // caller's string.
    return QtConcurrent::run([assetRoot] {
        startupMark("catalog-read-begin");
        reserveThreadHeap(4 * 1024 * 1024);
        auto result = loadFrom(assetRoot);
        startupMark("catalog-read-end");
        return result;
    });
}

// The continuation passes the result on unchanged; its purpose is the context object, which makes
// the returned future finish in the application's thread. The application object must exist by
// now, and its event loop must run: blocking on this future in that thread would wait forever.
QFuture<Result<CatalogPtr>> Catalog::load(QFuture<Result<CatalogPtr>> reading) {
    return reading.then(QCoreApplication::instance(),
                        [](Result<CatalogPtr> result) { return result; });
}

QFuture<Result<CatalogPtr>> Catalog::load(const QString& assetRoot) {
    return load(read(assetRoot));
}

QString Catalog::defaultAssetRoot() {
    // Before the application object exists, the program's directory comes from the kernel's link
    // to the running executable, so a read can begin that early. A program in /usr/bin gets
    // /usr/share/keyquill either way.
    const QString programDir = QCoreApplication::instance()
                                   ? QCoreApplication::applicationDirPath()
                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(programDir).absoluteFilePath(QStringLiteral("../share/keyquill"));
}

// --- queries ---

std::vector<LessonData> Catalog::lessonsFor(PracticeMode mode) const {
    std::vector<LessonData> out;
    for (const auto& lesson : lessons_)
        if (lesson.mode() == mode)
            out.push_back(lesson);
    return out;
}

// Mode and id must both match, and the lesson is returned as a copy. Poems and articles are not
// searched here; resolveLesson() adds them.
std::optional<LessonData> Catalog::baseLesson(PracticeMode mode, QStringView id) const {
    for (const auto& lesson : lessons_)
        if (lesson.mode() == mode && lesson.id() == id)
            return lesson;
    return std::nullopt;
}

// Searches by the poem's lesson id, not its own id. The pointer refers into the catalog and is
// valid no longer than it.
const PoemData* Catalog::poemByLessonID(QStringView lessonID) const {
    for (const auto& poem : poems_)
        if (poem.lessonID() == lessonID)
            return &poem;
    return nullptr;
}

namespace {
// Put before an article's id to make its lesson id. isArticleLesson() and lessonFromArticle() must
// agree on it, or a built lesson could not be found again.
const QString customPrefix = QStringLiteral("custom-");

// Compares in place without joining strings: for the article id "42", the lesson id must have 7 +
// 2 = 9 characters, begin with "custom-" and end in "42".
bool isArticleLesson(const CustomArticle& article, QStringView lessonID) {
    return lessonID.size() == customPrefix.size() + article.id.size() &&
           lessonID.startsWith(customPrefix) && lessonID.mid(customPrefix.size()) == article.id;
}
} // namespace

// On equal ids a catalog lesson wins over a poem and a poem over an article. Poems and articles
// count for the Chinese mode alone. The result is also empty when the article is found but holds a
// character with an invalid reading.
std::optional<LessonData> Catalog::resolveLesson(PracticeMode mode, QStringView id,
                                                 const std::vector<CustomArticle>& articles) const {
    if (auto lesson = baseLesson(mode, id))
        return lesson;
    if (mode != PracticeMode::chinese)
        return std::nullopt;
    if (const PoemData* poem = poemByLessonID(id))
        return poem->asLesson();
    for (const auto& article : articles)
        if (isArticleLesson(article, id))
            return lessonFromArticle(article);
    return std::nullopt;
}

std::optional<LessonData> Catalog::nextLesson(const LessonData& lesson,
                                              const std::vector<CustomArticle>& articles) const {
    // Each source chains only within itself: lessons of the mode, poems, articles.
    bool seen = false;
    for (const auto& candidate : lessons_) {
        if (candidate.mode() != lesson.mode())
            continue;
        if (seen)
            return candidate;
        // With lessons A, B and C of one mode, asking after B sets this at B and returns C on the
        // next round. Asking after C leaves it set when the loop ends, which means the last lesson
        // was reached and the search must not go on to poems.
        seen = candidate.id() == lesson.id();
    }
    if (seen)
        return std::nullopt;

    if (const PoemData* poem = poemByLessonID(lesson.id())) {
        const auto it = std::find_if(poems_.begin(), poems_.end(),
                                     [&](const PoemData& p) { return p.id() == poem->id(); });
        if (it != poems_.end() && std::next(it) != poems_.end())
            return std::next(it)->asLesson();
        return std::nullopt;
    }

    const auto it = std::find_if(articles.begin(), articles.end(), [&](const CustomArticle& a) {
        return isArticleLesson(a, lesson.id());
    });
    // If the following article cannot be made into a lesson, the result is empty; later articles
    // are not tried.
    if (it != articles.end() && std::next(it) != articles.end())
        return lessonFromArticle(*std::next(it));
    return std::nullopt;
}

// Produces the wrapped text and the units side by side from the same paragraphs, so that the units
// joined together spell the text, line breaks included. An empty article gives a lesson with empty
// text and no units.
std::optional<LessonData> Catalog::lessonFromArticle(const CustomArticle& article) const {
    QString normalized;
    const std::vector<QStringView> paragraphs = chineseParagraphs(article.text, normalized);
    const QString text = wrapChineseParagraphs(paragraphs);
    // The first article to get here may cause the article readings to be loaded, so this call can
    // take longer than later ones.
    const ArticleReadings* more = articleReadings_ ? &articleReadings_->get() : nullptr;
    std::vector<PracticeUnit> units;
    // Enough for the worst case of one unit per code unit; a joined surrogate pair makes it fewer.
    units.reserve(static_cast<size_t>(text.size()));
    int count = 0;
    const auto lineBreak = [&] {
        units.push_back(PracticeUnit{QStringLiteral("\n"), {}, {}, true});
    };
    for (QStringView paragraph : paragraphs) {
        if (!units.empty())
            lineBreak();
        // Phrases are matched over the whole paragraph and not line by line, so a phrase that
        // straddles a line cut still gets its reading. The result has one entry per code unit and
        // shares the index i below.
        const std::vector<QString> phrased =
            more ? more->phraseReadings(paragraph) : std::vector<QString>();
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            // For a paragraph of 45 code units the breaks fall before indexes 22 and 44, just
            // where wrapChineseParagraphs() put them.
            if (i > 0 && i % chineseLineLength == 0)
                lineBreak();
            const QChar ch = paragraph[i];
            const char16_t c = ch.unicode();
            // A character beyond the Basic Multilingual Plane that has a reading (in the pinyin
            // table, else among the article readings) is one unit of two code units, unless the
            // line cut falls between them; otherwise its two halves are two units that need no
            // typing.
            if (ch.isHighSurrogate() && i + 1 < paragraph.size() &&
                paragraph[i + 1].isLowSurrogate() && (i + 1) % chineseLineLength != 0) {
                // A pair at indexes 20 and 21 gets here; one at 21 and 22 does not, because its
                // second half begins the next line.
                const char32_t cp = QChar::surrogateToUcs4(ch, paragraph[i + 1]);
                if (invalidPinyin_.contains(cp))
                    return std::nullopt;
                QString py = pinyin_.value(cp);
                if (py.isEmpty() && more)
                    py = more->character(cp);
                if (!py.isEmpty()) {
                    // Braced initializers are evaluated from left to right, so `py` is normalized
                    // before it is moved from. Changing the order of these fields would normalize
                    // an emptied string.
                    units.push_back(PracticeUnit{paragraph.mid(i, 2).toString(),
                                                 normalizePinyin(py), std::move(py), false});
                    ++count;
                    // Steps over the low half. That index is never the start of a line, as the
                    // condition above has ruled it out, so no line break is lost.
                    ++i;
                    continue;
                }
            }
            // Starts as a unit that needs no typing, which is what punctuation, spaces and
            // characters without a known reading remain.
            PracticeUnit unit{QString(ch), std::nullopt, std::nullopt, false};
            if (isChineseCodePoint(c)) {
                // Tested before the phrases, so a phrase reading does not rescue a character whose
                // table entry is invalid: the whole article is refused.
                if (invalidPinyin_.contains(c))
                    return std::nullopt;
                // The phrase comes first, since it knows the context: 行 in 银行 is shown as "háng"
                // and typed "hang". The pinyin table comes next, and the article readings' single
                // characters last.
                QString py = phrased.empty() ? QString() : phrased[size_t(i)];
                if (py.isEmpty())
                    py = pinyin_.value(c);
                if (py.isEmpty() && more)
                    py = more->character(c);
                if (!py.isEmpty()) {
                    unit.req = normalizePinyin(py);
                    unit.py = std::move(py);
                }
            } else if (isAsciiAlnum(c)) {
                // Letters are typed in lower case, so "A" asks for "a"; they carry no reading to
                // show.
                unit.req = QString(ch.toLower());
            }
            count += unit.req.has_value();
            units.push_back(std::move(unit));
        }
    }
    // Goes by the units that must be typed, not by the length of the text: up to 80 is difficulty
    // 1, 81 to 200 is 2, and 201 or more is 3.
    const int difficulty = count <= 80 ? 1 : count <= 200 ? 2 : 3;
    return LessonData(customPrefix + article.id, PracticeMode::chinese, article.title,
                      QStringLiteral("我的文章 · %1 字").arg(article.characterCount()), difficulty,
                      text, std::move(units));
}

const GameLevel* Catalog::level(QStringView id) const {
    for (const auto& level : levels_)
        if (level->id == id)
            return level.get();
    return nullptr;
}

const GameTextbook* Catalog::textbook(QStringView id) const {
    for (const auto* books : {&chineseTextbooks_, &englishTextbooks_})
        for (const auto& book : *books)
            if (book.id == id)
                return &book;
    return nullptr;
}

// The pointers refer into the catalog's own list and must not outlive it. A grade without books
// gives an empty vector.
std::vector<const GameTextbook*> Catalog::textbooksForGrade(GameScript script, int grade) const {
    std::vector<const GameTextbook*> out;
    for (const auto& book : textbooksOf(script))
        if (book.grade == grade)
            out.push_back(&book);
    return out;
}

// Each grade appears once, in ascending order with 0 last: books of grades 3, 0, 3 and 1 give 1,
// 3, 0.
std::vector<int> Catalog::gradesFor(GameScript script) const {
    std::vector<int> grades;
    for (const auto& book : textbooksOf(script))
        if (std::find(grades.begin(), grades.end(), book.grade) == grades.end())
            grades.push_back(book.grade);
    std::sort(grades.begin(), grades.end(),
              [](int a, int b) { return sortGrade(a) < sortGrade(b); });
    return grades;
}

// The list must not be empty: the assertion is compiled out of release builds, and front() of an
// empty list is undefined. defaultTextbookIDFor() checks this first.
const GameTextbook& Catalog::defaultTextbookFor(GameScript script) const {
    const auto& books = textbooksOf(script);
    Q_ASSERT_X(!books.empty(), "Catalog::defaultTextbookFor",
               "the content has no textbook of this script");
    // Chinese prefers one particular book by id and falls back to the first in the list when the
    // content lacks it; English takes the first.
    if (script == GameScript::chinese) {
        for (const auto& book : books)
            if (book.id == u"zh-3a")
                return book;
    }
    return books.front();
}

const GameLevel& Catalog::defaultLevel() const {
    const auto& book = defaultTextbookFor(GameScript::english);
    Q_ASSERT_X(!book.levels.empty(), "Catalog::defaultLevel",
               "the first English textbook has no level");
    return *book.levels.front();
}

// Gives an empty id when there is no book of the script, so it can be called on any catalog.
QString Catalog::defaultTextbookIDFor(GameScript script) const {
    return textbooksOf(script).empty() ? QString() : defaultTextbookFor(script).id;
}

QString Catalog::defaultLevelID() const {
    // The list is tested first, because defaultTextbookFor() may not be called on an empty one;
    // the second test covers a default book without levels.
    if (englishTextbooks_.empty() || defaultTextbookFor(GameScript::english).levels.empty())
        return {};
    return defaultLevel().id;
}

} // namespace keyquill
