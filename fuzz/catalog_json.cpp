// catalog.json: lessons, poems and the fallback "game" object (the game textbooks file is
// missing here, so the catalog's own game object is read). The units of every lesson and poem,
// checked at load and built on first use, are built too.
#include "catalog_fixture.h"

#include <algorithm>

using namespace keyquill;

namespace {
void buildUnits(const LessonData& lesson) {
    const auto& units = lesson.units();
    FUZZ_CHECK(std::count_if(units.begin(), units.end(), [](const PracticeUnit& u) {
                   return u.req.has_value();
               }) == lesson.characterCount());
    size_t inLines = 0;
    for (const LessonLine& line : lesson.lines())
        inLines += line.units.size();
    FUZZ_CHECK(inLines <= units.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray pinyin = fuzz::smallPinyin();
    const Result<CatalogPtr> catalog =
        Catalog::fromBytes(fuzz::fileBytes(data, size), pinyin, QByteArray());
    if (catalog.ok()) {
        fuzz::walkCatalog(**catalog);
        for (const LessonData& lesson : (*catalog)->lessons())
            buildUnits(lesson);
        for (const PoemData& poem : (*catalog)->poems())
            buildUnits(poem.asLesson());
    }
    return 0;
}
