// pinyin.json: the character-to-pinyin table, then an article converted with it.
#include "catalog_fixture.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray catalogBytes = fuzz::smallCatalog();
    static const QByteArray game = fuzz::smallGame();
    const Result<CatalogPtr> catalog =
        Catalog::fromBytes(catalogBytes, fuzz::fileBytes(data, size), game);
    if (!catalog.ok())
        return 0;
    // Every character of the table in one article.
    CustomArticle article;
    article.id = QStringLiteral("1");
    for (auto it = (*catalog)->pinyinTable().cbegin(); it != (*catalog)->pinyinTable().cend();
         ++it) {
        const char32_t character = it.key();
        article.text += QString::fromUcs4(&character, 1);
        (void)normalizePinyin(it.value());
    }
    (void)(*catalog)->lessonFromArticle(article);
    return 0;
}
