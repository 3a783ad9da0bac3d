// catalog.json: lessons, poems and the fallback "game" object (the game textbooks file is
// missing here, so the catalog's own game object is read).
#include "catalog_fixture.h"

using namespace keyquill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray pinyin = fuzz::smallPinyin();
    const Result<CatalogPtr> catalog =
        Catalog::fromBytes(fuzz::fileBytes(data, size), pinyin, QByteArray());
    if (catalog.ok())
        fuzz::walkCatalog(**catalog);
    return 0;
}
