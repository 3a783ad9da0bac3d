// An article's text turned into a pinyin lesson, read by phrases and further characters as
// well as the pinyin table, and pinyin normalised to the keys to type.
#include "catalog_fixture.h"

#include "models/text_util.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CatalogPtr catalog =
        Catalog::fromBytes(fuzz::smallCatalog(), fuzz::smallPinyin(), fuzz::smallGame(),
                           std::make_shared<const LazyArticleReadings>([] {
                               return ArticleReadings::fromBytes(
                                   R"({"你好":"nǐ hao","好鹅":"hǎo é","一绿一":"yí lǜ yí"})",
                                   R"({"後":"hòu","𠀀":"hē"})");
                           }))
            .value();
    // Odd sizes are read as UTF-8, even ones as raw UTF-16 (lone surrogates and all).
    const QString text = size % 2 ? fuzz::utf8Text(data, size) : fuzz::utf16Text(data, size);

    const QString keys = normalizePinyin(text);
    for (QChar c : keys)
        FUZZ_CHECK((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));

    CustomArticle article;
    article.id = QStringLiteral("1");
    article.title = text.left(8);
    article.text = text;
    const auto lesson = catalog->lessonFromArticle(article);
    FUZZ_CHECK(lesson.has_value());
    // The units spell out the lesson's text, and each types the keys of its pinyin.
    QString spelled;
    for (const auto& unit : lesson->units()) {
        spelled += unit.c;
        if (unit.py)
            FUZZ_CHECK(unit.req == normalizePinyin(*unit.py));
    }
    FUZZ_CHECK(spelled == lesson->text());
    (void)article.characterCount();
    (void)article.preview();
    // The lesson is the article's: it resolves by its id and chains to nothing after it.
    const std::vector<CustomArticle> articles{article};
    FUZZ_CHECK(catalog->resolveLesson(PracticeMode::chinese, lesson->id(), articles).has_value());
    FUZZ_CHECK(!catalog->nextLesson(*lesson, articles).has_value());
    return 0;
}
