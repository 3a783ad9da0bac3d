/*
 * Builds the extra reading tables from two JSON files and looks up phrases in them. loadFrom reads
 * the files and hands their bytes to fromBytes, where a bad file or entry costs only itself and
 * not the whole load. The syllables of all phrases lie end to end in one vector, and the phrase
 * table maps a packed word to the place where its run begins, which phraseReadings then copies
 * out.
 */
#include "data/article_readings.h"

#include "base/debug_log.h"
#include "base/json_read.h"

#include <QDir>

#include <algorithm>

namespace keyquill {

namespace {

// The object of a whole document, or none when the bytes are empty, not JSON or not an object.
std::optional<simdjson::dom::object> objectOf(simdjson::dom::parser& parser,
                                              const QByteArray& bytes, const QString& name) {
    if (bytes.isEmpty())
        return std::nullopt;
    try {
        simdjson::dom::object object;
        if (json::parseDocument(parser, bytes, name).get_object().get(object) == simdjson::SUCCESS)
            return object;
        debugLog(name + QStringLiteral(": not an object"));
    } catch (const json::JsonError& error) {
        debugLog(error.message());
    }
    return std::nullopt;
}

QByteArray readOrEmpty(const QString& root, const QString& relative) {
    try {
        if (auto bytes = json::readWholeFile(QDir(root).filePath(relative)))
            return *std::move(bytes);
        debugLog(relative + QStringLiteral(": missing"));
    } catch (const json::JsonError& error) {
        debugLog(relative + QStringLiteral(": cannot read (") + error.message() + u')');
    }
    return {};
}

} // namespace

quint64 ArticleReadings::key(QStringView word) {
    quint64 k = 0;
    // Code unit i fills the 16 bits from 16 * i up, so U+4E00 U+4E01 becomes 0x4E014E00. A fifth
    // unit would shift by 64 bits, which is undefined, so callers must keep words within
    // longestPhrase.
    for (qsizetype i = 0; i < word.size(); ++i)
        k |= quint64(word[i].unicode()) << (16 * i);
    return k;
}

ArticleReadings ArticleReadings::fromBytes(const QByteArray& phrases,
                                           const QByteArray& characters) {
    ArticleReadings out;
    const json::StringPool pool; // thousands of phrases share a few hundred syllables
    {
        simdjson::dom::parser parser;
        if (const auto object = objectOf(parser, phrases, QStringLiteral("phrases.json"))) {
            out.phrases_.reserve(static_cast<qsizetype>(object->size()));
            // Room for two and a half syllables a phrase: 100 phrases reserve 250.
            out.syllables_.reserve(object->size() * 2 + object->size() / 2);
            for (auto [k, v] : *object) {
                const QString word = json::toQString(k);
                std::string_view value;
                if (word.size() < 2 || word.size() > longestPhrase ||
                    v.get_string().get(value) != simdjson::SUCCESS)
                    continue;
                // Half of a surrogate pair is not a character with a syllable of its own, and a
                // NUL would leave no trace in the key.
                if (std::any_of(word.begin(), word.end(),
                                [](QChar c) { return c.isSurrogate() || c.isNull(); }))
                    continue;
                std::vector<std::string_view> parts;
                // The last part ends at the end of the value, which puts `at` one past it and
                // stops the loop. A doubled space yields an empty part, which counts in the length
                // check below.
                for (size_t at = 0; at <= value.size();) {
                    const size_t space = std::min(value.find(' ', at), value.size());
                    parts.push_back(value.substr(at, space - at));
                    at = space + 1;
                }
                if (qsizetype(parts.size()) != word.size())
                    continue;
                // The index must be taken before the syllables are appended, as it marks where
                // this phrase's run starts.
                out.phrases_.insert(key(word), quint32(out.syllables_.size()));
                for (std::string_view part : parts)
                    out.syllables_.push_back(json::StringPool::intern(part));
            }
        }
    }
    {
        simdjson::dom::parser parser;
        if (const auto object = objectOf(parser, characters, QStringLiteral("pinyin_more.json"))) {
            out.characters_.reserve(static_cast<qsizetype>(object->size()));
            for (auto [k, v] : *object) {
                const QString ch = json::toQString(k);
                std::string_view value;
                if (v.get_string().get(value) != simdjson::SUCCESS)
                    continue;
                // Counted in code points, so a surrogate pair is one character here and is
                // accepted.
                const QList<uint> cps = ch.toUcs4();
                if (cps.size() == 1)
                    out.characters_.insert(cps.front(), json::StringPool::intern(value));
            }
        }
    }
    return out;
}

ArticleReadings ArticleReadings::loadFrom(const QString& assetRoot) {
    return fromBytes(readOrEmpty(assetRoot, QStringLiteral("assets/data/phrases.json")),
                     readOrEmpty(assetRoot, QStringLiteral("assets/data/pinyin_more.json")));
}

std::vector<QString> ArticleReadings::phraseReadings(QStringView text) const {
    std::vector<QString> out(static_cast<size_t>(text.size()));
    if (phrases_.isEmpty())
        return out;
    for (qsizetype at = 0; at < text.size();) {
        // A NUL would make a longer window look like a shorter word.
        qsizetype window = std::min(longestPhrase, text.size() - at);
        for (qsizetype i = 0; i < window; ++i)
            if (text[at + i].isNull())
                window = i;
        qsizetype matched = 0;
        // Longest first, so a four-character phrase hides a two-character one at the same start.
        // Single characters are not looked up here.
        for (qsizetype n = window; n >= 2; --n) {
            const auto it = phrases_.constFind(key(text.mid(at, n)));
            if (it == phrases_.constEnd())
                continue;
            for (qsizetype i = 0; i < n; ++i)
                out[size_t(at + i)] = syllables_[size_t(*it) + size_t(i)];
            matched = n;
            break;
        }
        // A match of 3 at position 5 goes on at 8, so matches do not overlap.
        at += matched ? matched : 1;
    }
    return out;
}

} // namespace keyquill
