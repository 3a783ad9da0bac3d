#pragma once

#include "base/result.h"
#include "data/article_readings.h"
#include "models/article.h"
#include "models/game.h"
#include "models/lesson.h"
#include "models/poem.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace keyquill {

class Catalog;
class CatalogText;
using CatalogPtr = std::shared_ptr<const Catalog>;

// The built-in content: lessons, poems, game textbooks and the pinyin table, read once from
// the three asset files and immutable afterwards. Everything in it is shared by all readers.
class Catalog {
public:
    // Reads "assets/data/catalog.json", "assets/data/pinyin.json" and
    // "assets/data/game_textbooks.json" under `assetRoot`. On failure nothing is built and the
    // error names the file and the key. Beside them, the pack made from them at build time
    // ("catalog.pack", data/catalog_pack.h) gives the same catalog at a fraction of the cost;
    // it is read instead of them when it was made from these very files and is whole.
    static Result<CatalogPtr> loadFrom(const QString& assetRoot);
    // The same from the three files' contents: `gameTextbooks` empty stands for a missing or
    // unreadable "game_textbooks.json". The texts must outlive the call only. The readings of
    // the user's articles beyond the pinyin table come from `articleReadings`, read on the
    // first article conversion (loadFrom reads them from the asset root then); without it,
    // articles are read by the pinyin table alone.
    static Result<CatalogPtr> fromBytes(const QByteArray& catalog, const QByteArray& pinyin,
                                        const QByteArray& gameTextbooks,
                                        LazyArticleReadingsPtr articleReadings = nullptr);
    // The same on a worker thread; the result arrives on the application's event loop. Whoever
    // loads it owns it: the application root hands it to the screens.
    static QFuture<Result<CatalogPtr>> load(const QString& assetRoot = defaultAssetRoot());
    // The reading of `load` alone, which may start before the application object exists, and
    // the delivery of such a read on the event loop once it is done.
    static QFuture<Result<CatalogPtr>> read(const QString& assetRoot = defaultAssetRoot());
    static QFuture<Result<CatalogPtr>> load(QFuture<Result<CatalogPtr>> reading);

    // The folder holding "assets/": share/keyquill beside the program's bin/ folder, both in
    // the build tree and in an installed tree. Known before the application object exists.
    static QString defaultAssetRoot();

    const std::vector<GameLevelPtr>& levels() const { return levels_; }
    const std::vector<GameTextbook>& chineseTextbooks() const { return chineseTextbooks_; }
    const std::vector<GameTextbook>& englishTextbooks() const { return englishTextbooks_; }
    const std::vector<LessonData>& lessons() const { return lessons_; }
    const std::vector<PoemData>& poems() const { return poems_; }
    // Character (its code point) -> tone-marked pinyin. Keyed by code point: the start builds
    // the table from the pack, and eight thousand one-character strings were most of its cost.
    const QHash<char32_t, QString>& pinyinTable() const { return pinyin_; }

    // --- queries ---
    std::vector<LessonData> lessonsFor(PracticeMode mode) const;
    std::optional<LessonData> baseLesson(PracticeMode mode, QStringView id) const;
    const PoemData* poemByLessonID(QStringView lessonID) const;
    std::optional<LessonData> resolveLesson(PracticeMode mode, QStringView id,
                                            const std::vector<CustomArticle>& articles) const;
    std::optional<LessonData> nextLesson(const LessonData& lesson,
                                         const std::vector<CustomArticle>& articles) const;
    // The article as a chinese-mode pinyin lesson, built anew on each call. A character is read
    // by the longest phrase of the article readings that covers it (phrases run on across the
    // cut of a paragraph into lines, not across paragraphs), else by the pinyin table, else by
    // the article readings' further characters; one without any reading is shown, not typed.
    // None only when the pinyin table holds a value that is not a string for one of its
    // characters.
    std::optional<LessonData> lessonFromArticle(const CustomArticle& article) const;
    // Whether an article conversion has read the article readings yet.
    bool articleReadingsLoaded() const { return articleReadings_ && articleReadings_->loaded(); }

    const GameLevel* level(QStringView id) const;
    const GameTextbook* textbook(QStringView id) const;
    std::vector<const GameTextbook*> textbooksForGrade(GameScript script, int grade) const;
    std::vector<int> gradesFor(GameScript script) const;
    // Programming errors (asserts) when the content lacks the books they name.
    const GameTextbook& defaultTextbookFor(GameScript script) const;
    const GameLevel& defaultLevel() const;
    // The ids of the two above, empty when the content has no such book or level (the store's
    // defaults, which must not fail on content without games).
    QString defaultTextbookIDFor(GameScript script) const;
    QString defaultLevelID() const;

    // The game textbooks of a script, in the catalog's order.
    const std::vector<GameTextbook>& textbooksOf(GameScript script) const {
        return script == GameScript::chinese ? chineseTextbooks_ : englishTextbooks_;
    }

private:
    friend class CatalogPack; // reads and builds the members for the packed form

    Catalog() = default;
    static Result<CatalogPtr> fromText(const std::shared_ptr<const CatalogText>& catalogText,
                                       const QByteArray& pinyin, const QByteArray& gameTextbooks,
                                       LazyArticleReadingsPtr articleReadings);

    std::vector<GameLevelPtr> levels_;
    std::vector<GameTextbook> chineseTextbooks_;
    std::vector<GameTextbook> englishTextbooks_;
    std::vector<LessonData> lessons_;
    std::vector<PoemData> poems_;
    QHash<char32_t, QString> pinyin_;
    QSet<char32_t> invalidPinyin_; // characters whose value is not a string
    LazyArticleReadingsPtr articleReadings_;
};

// The keys to type for a pinyin string: lower-cased, tone marks removed, "ü" as "v",
// everything but a-z and 0-9 dropped.
QString normalizePinyin(QStringView raw);

} // namespace keyquill
