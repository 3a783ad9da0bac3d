// game_textbooks.json: game levels and textbooks. An unusable file falls back to the catalog's
// game object, which this catalog lacks.
#include "catalog_fixture.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray catalogBytes = fuzz::smallCatalog();
    static const QByteArray pinyin = fuzz::smallPinyin();
    const Result<CatalogPtr> catalog =
        Catalog::fromBytes(catalogBytes, pinyin, fuzz::fileBytes(data, size));
    if (catalog.ok())
        fuzz::walkCatalog(**catalog);
    return 0;
}
