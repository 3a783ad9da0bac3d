/*
 * Keeps the bytes of catalog.json and builds the units of a single lesson or poem from them when
 * they are asked for. The bytes are either a padded copy or a mapped file. The first elements()
 * call runs index(), which notes where each list element lies as views into those bytes;
 * CatalogUnits then parses one element alone, or the whole document when the index is not
 * available. The const methods change shared state, so the index is built under a once flag and
 * the pool of short texts is used under a mutex.
 */
#include "data/catalog_text.h"

#include "base/json_elements.h"
#include "base/json_read.h"

#include <optional>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace keyquill {

// Padded because simdjson reads in blocks that may run past the end of the text.
CatalogText::CatalogText(QByteArray bytes)
    : bytes_(json::padded(std::move(bytes))) {}

// `mapped` only refers to the file's mapping, so the file is kept as long as the bytes.
CatalogText::CatalogText(QByteArray mapped, std::unique_ptr<QFile> file)
    : bytes_(std::move(mapped))
    , file_(std::move(file)) {}

std::shared_ptr<const CatalogText> CatalogText::map(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    // An empty file is refused here, since there is nothing to map.
    if (!file->open(QIODevice::ReadOnly) || file->size() <= 0)
        return nullptr;
    uchar* const start = file->map(0, file->size());
    if (!start)
        return nullptr;
    // Makes no copy: the array points straight into the mapping.
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(start), file->size());
    return std::shared_ptr<const CatalogText>(new CatalogText(bytes, std::move(file)));
}

void CatalogText::releasePages() const {
#ifdef Q_OS_UNIX
    // Only for a mapped file, whose pages are read in again from disk when next touched, so views
    // into them stay valid. On Linux the same call on ordinary heap memory would lose its
    // contents. The result is ignored because a refusal only costs memory.
    if (file_)
        ::madvise(const_cast<char*>(bytes_.constData()), size_t(bytes_.size()), MADV_DONTNEED);
#endif
}

const std::vector<std::string_view>* CatalogText::elements(std::string_view key) const {
    std::call_once(indexed_, [this] { index(); });
    if (!followed_)
        return nullptr;
    // Any key other than "lessons" gives the poems.
    return key == "lessons" ? &lessons_ : &poems_;
}

// Replaces short texts by an equal one met earlier, so that repeated characters and readings in
// different lessons share one buffer.
void CatalogText::share(std::vector<PracticeUnit>& units) const {
    const std::lock_guard lock(sharedMutex_);
    const auto one = [this](QString& s) {
        if (s.size() > 15) // longer texts rarely repeat
            return;
        if (const auto it = shared_.constFind(s); it != shared_.cend())
            s = *it;
        else
            shared_.insert(s);
    };
    for (PracticeUnit& u : units) {
        one(u.c);
        if (u.req)
            one(*u.req);
        if (u.py)
            one(*u.py);
    }
}

// Every early return leaves followed_ false, and elements() then gives null, even if one of the
// lists has been filled already.
void CatalogText::index() const {
    const std::string_view whole(bytes_.constData(), size_t(bytes_.size()));
    std::vector<json::Member> members;
    if (!json::objectMembers(whole, members))
        return;
    std::optional<std::string_view> lessons, poems;
    for (const json::Member& member : members) {
        // A key written with escapes may be the same key as a plain one, and the document
        // reader takes the first key that is equal once unescaped: matching the raw keys
        // is only the same without escapes.
        if (member.rawKey.find('\\') != std::string_view::npos)
            return;
        if (member.rawKey == "lessons" && !lessons)
            lessons = member.value;
        else if (member.rawKey == "poems" && !poems)
            poems = member.value;
    }
    if (!lessons || !poems || !split(*lessons, lessons_) || !split(*poems, poems_))
        return;
    followed_ = true;
}

bool CatalogText::split(std::string_view array, std::vector<std::string_view>& out) {
    json::ArrayElements elements(array, json::ArrayElements::Mode::strict);
    std::string_view element;
    // The loop ends in the same way at the end of the array and at malformed text; failed() tells
    // the two apart.
    while (elements.next(element))
        out.push_back(element);
    return !elements.failed();
}

namespace {

// Shares ownership of the text, which therefore lives as long as any lesson or poem that may still
// build its units.
class CatalogUnits final : public UnitSource {
public:
    CatalogUnits(std::shared_ptr<const CatalogText> text, const char* key, size_t count)
        : text_(std::move(text))
        , key_(key)
        , count_(count) {}

    std::vector<PracticeUnit> units(int item) const override {
        std::vector<PracticeUnit> units = read(item);
        // The units are built by now, so the pages read for them can go.
        text_->releasePages();
        text_->share(units);
        return units;
    }

private:
    std::vector<PracticeUnit> read(int item) const {
        const json::StringPool pool; // units repeat the same short texts
        simdjson::dom::parser parser;
        const auto* elements = text_->elements(key_);
        // The count noted at load must match; otherwise the index would not be known to number the
        // same elements.
        if (elements && elements->size() == count_) {
            // The element alone is parsed, where it lies in the kept text.
            simdjson::dom::element element, units;
            // If either step fails, control falls through to reading the whole document.
            if (json::parseValue(parser, (*elements)[size_t(item)], element, !text_->padded()) ==
                    simdjson::SUCCESS &&
                element.at_key("units").get(units) == simdjson::SUCCESS)
                return build(units);
        }
        // A text the walk cannot follow is read whole again, as it was at load.
        try {
            const json::Where where("catalog.json");
            const auto doc = json::parseDocument(parser, text_->bytes());
            const auto list = json::ObjectReader(doc, where).array(key_);
            return build(list.at(size_t(item)).at_key("units"));
        } catch (const json::JsonError&) {
        } catch (const simdjson::simdjson_error&) {
        }
        // Stops a debug build; a release build goes on with an empty list of units.
        Q_ASSERT_X(false, "CatalogUnits::units", "a checked element cannot be read again");
        return {};
    }

    static std::vector<PracticeUnit> build(simdjson::dom::element units) {
        return unitsFromJson(units, json::Where("catalog.json"));
    }

    std::shared_ptr<const CatalogText> text_;
    // Not copied, so it must outlive this object; the callers in the catalog pack pass string
    // literals.
    const char* key_;
    size_t count_;
};

} // namespace

UnitSourcePtr catalogUnits(std::shared_ptr<const CatalogText> text, const char* key, size_t count) {
    return std::make_shared<const CatalogUnits>(std::move(text), key, count);
}

} // namespace keyquill
