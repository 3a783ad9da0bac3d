/*
 * Supplies valid JSON for the three files Catalog::fromBytes takes, and a walk that queries a
 * finished catalog. A target can pass fuzzed bytes for one file and these for the others.
 * walkCatalog needs a catalog that loaded, and it aborts through FUZZ_CHECK when something the
 * catalog lists cannot be found again by its id.
 */
#pragma once

#include "data/catalog.h"
#include "fuzz_support.h"

#include <QByteArray>

// Small valid content files, for the targets that vary one file and hold the others still.

namespace keyquill::fuzz {

// A catalog with one lesson of each practice kind and one poem, and no game object.
inline QByteArray smallCatalog() {
    // A unit with nothing to type has a null or absent req: the poem's 鹅，鹅。 has four units but two
    // to type, and 你好 with its line break has three units and also two to type.
    return R"({"lessons":[
 {"id":"kb-1","mode":"keyboard","title":"T","subtitle":"S","difficulty":1,"text":"as",
  "units":[{"c":"a","req":"a"},{"c":"s","req":"s"}]},
 {"id":"zh-1","mode":"chinese","title":"T","subtitle":"S","difficulty":2,"text":"你好\n",
  "units":[{"c":"你","req":"ni","py":"nǐ"},{"c":"好","req":"hao","py":"hǎo"},{"c":"\n","nl":true}]}],
 "poems":[
 {"id":"poem-1","lessonID":"poem-1","title":"咏鹅","author":"骆宾王","dynasty":"唐","form":"古体诗",
  "difficulty":1,"lines":["鹅，鹅。"],"text":"鹅，鹅。",
  "units":[{"c":"鹅","req":"e","py":"é"},{"c":"，","req":null,"py":null},{"c":"鹅","req":"e","py":"é"},
           {"c":"。","req":null,"py":null}]}]})";
}

inline QByteArray smallPinyin() {
    return R"({"你":"nǐ","好":"hǎo","鹅":"é","绿":"lǜ","嗯":"ǹg","一":"yī"})";
}

// One English and one Chinese textbook, one level each.
inline QByteArray smallGame() {
    // Levels and textbooks point at each other: a level's textbookID names a book whose levelIDs
    // lists that level, so an id is changed on both sides together. A word's pinyin holds the
    // plain letters, nihao, beside the toned displayPinyin.
    return R"({"levels":[
 {"id":"en-1","title":"L1","subtitle":"s","textbookID":"en-3a","textbookTitle":"英语三年级上册",
  "script":"english","words":[{"text":"red","pinyin":"red","displayPinyin":"red","isChinese":false}],
  "speedScale":1,"spawnScale":1.5},
 {"id":"zh-1","title":"L1","subtitle":"s","textbookID":"zh-3a","textbookTitle":"语文三年级上册",
  "script":"chinese","words":[{"text":"你好","pinyin":"nihao","displayPinyin":"nǐ hǎo","isChinese":true}],
  "speedScale":1,"spawnScale":1}],
 "textbooks":[
 {"id":"en-3a","title":"英语三年级上册","shortTitle":"三上","grade":3,"term":1,"script":"english","levelIDs":["en-1"]},
 {"id":"zh-3a","title":"语文三年级上册","shortTitle":"三上","grade":3,"term":1,"script":"chinese","levelIDs":["zh-1"]}]})";
}

// Runs the catalog's queries over everything it holds, as the screens do.
inline void walkCatalog(const Catalog& catalog) {
    // Left empty, so each lesson has to resolve from the catalog's own content.
    const std::vector<CustomArticle> noArticles;
    for (PracticeMode mode : allPracticeModes) {
        for (const LessonData& lesson : catalog.lessonsFor(mode)) {
            const auto resolved = catalog.resolveLesson(mode, lesson.id(), noArticles);
            FUZZ_CHECK(resolved.has_value());
            (void)catalog.nextLesson(lesson, noArticles);
        }
    }
    for (const PoemData& poem : catalog.poems()) {
        const LessonData lesson = poem.asLesson();
        (void)catalog.nextLesson(lesson, noArticles);
        (void)catalog.poemByLessonID(poem.lessonID());
    }
    for (GameScript script : {GameScript::english, GameScript::chinese}) {
        for (int grade : catalog.gradesFor(script))
            FUZZ_CHECK(!catalog.textbooksForGrade(script, grade).empty());
        for (const GameTextbook& book : catalog.textbooksOf(script)) {
            FUZZ_CHECK(catalog.textbook(book.id) != nullptr);
            // The pointer is tested before its id is read.
            for (const auto& level : book.levels)
                FUZZ_CHECK(level && catalog.level(level->id) != nullptr);
        }
        (void)catalog.defaultTextbookIDFor(script);
    }
    (void)catalog.defaultLevelID();
}

} // namespace keyquill::fuzz
