/*
 * Merges two sets of records, articles and writing entries, writes a set as backup text, reads
 * that text back, and salvages what it can from a damaged collection file. Reading a backup is all
 * or nothing: the outer object is split into members and checked, then the arrays are decoded
 * element by element, and one bad element refuses the whole. Recovery counts a bad element and
 * goes on. Both work on views into one padded buffer and reuse one simdjson parser, whose next
 * parse invalidates the element before it.
 */
#include "store/user_data_lists.h"

#include "base/json_elements.h"
#include "base/json_read.h"
#include "store/collection_text.h"
#include "store/data_file.h"
#include "store/merge_by_id.h"

#include <algorithm>
#include <string_view>

namespace keyquill {

namespace {

// Written by encodeBackup and compared by readBackup, so changing it makes every backup already
// written unreadable.
const char* const backupFormat = "keyquill-user-data";

DateTime articleUpdatedAt(const CustomArticle& a) {
    return a.updatedAt;
}
DateTime entryUpdatedAt(const WritingEntry& e) {
    return e.updatedAt;
}

// The view owns nothing: `bytes` must stay alive and unchanged for as long as the view, or
// anything cut from it, is in use.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

// A member's key as a string: as written, unless it holds escapes, which the parser resolves.
bool keyIs(simdjson::dom::parser& parser, const json::Member& member, std::string_view name) {
    // Without a backslash the raw text is the key, so the usual case needs no parse.
    if (member.rawKey.find('\\') == std::string_view::npos)
        return member.rawKey == name;
    // The key's text with its quotes lies in the padded bytes just like a value.
    const std::string_view quoted(member.rawKey.data() - 1, member.rawKey.size() + 2);
    // This parse reuses the caller's parser, so no element of an earlier parse may still be needed
    // when keyIs is called.
    simdjson::dom::element key;
    std::string_view decoded;
    return json::parseValue(parser, quoted, key) == simdjson::SUCCESS &&
           key.get_string().get(decoded) == simdjson::SUCCESS && decoded == name;
}

// Decodes the elements of one of the backup's arrays into `to`. The first element that does not
// decode leaves its message in `decodeError` and later elements are only parsed; an element that
// is not JSON, or an array that is not well shaped, makes `notJson` true.
template <class T, class List>
void decodeArray(simdjson::dom::parser& parser, std::string_view array, const json::Where& where,
                 List& to, std::optional<QString>& decodeError, bool& notJson,
                 const std::atomic_bool* cancel) {
    // The splitter only finds where each element ends; parseValue below decides whether the
    // element is JSON. A `notJson` already set by an earlier array keeps the loop from starting.
    json::ArrayElements elements(array, json::ArrayElements::Mode::strict);
    std::string_view text;
    qsizetype index = 0;
    while (!notJson && elements.next(text)) {
        // Thrown as a JsonError so that readBackup's catch turns it into an ordinary failure. The
        // flag is looked at once per element, and relaxed order is enough because it carries no
        // other data.
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw json::JsonError(QStringLiteral("cancelled"));
        simdjson::dom::element e;
        if (json::parseValue(parser, text, e) != simdjson::SUCCESS) {
            notJson = true;
            break;
        }
        // Parsing goes on after a decode error because broken JSON outranks it: if element 0 lacks
        // a field and element 5 is not JSON, readBackup reports the unrecognised file, not the
        // field.
        if (!decodeError) {
            try {
                to.push_back(T::fromJson(e, where.at(index)));
            } catch (const json::JsonError& error) {
                decodeError = error.message();
            }
        }
        ++index;
    }
    // The loop also ends when the splitter gives up on the array's shape, which looks the same as
    // a normal end until asked here.
    if (elements.failed())
        notJson = true;
}

// The value of a backup member that must be an array: its text, or the decoder's message for a
// missing key or a value of another type.
std::string_view arrayValue(simdjson::dom::parser& parser, const std::vector<json::Member>& members,
                            const char* key, const json::Where& where) {
    // Takes the first match, the same member that readBackup's own loop marked as the collection.
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const json::Member& m) { return keyIs(parser, m, key); });
    if (it == members.end())
        json::fail(where.key(key), QStringLiteral("missing"));
    // A value opening with a bracket goes back unparsed, for decodeArray to check piece by piece.
    // Anything else is parsed only to get the right error message.
    if (!it->value.starts_with('[')) {
        simdjson::dom::element e;
        if (json::parseValue(parser, it->value, e) != simdjson::SUCCESS)
            throw json::JsonError(unrecognisedBackupMessage());
        json::asArray(e, where.key(key)); // throws the decoder's message
    }
    return it->value;
}

// Decodes each element on its own, so one failure costs only that element. Items already in `to`
// stay there however the text ends.
template <class T, class List>
void recoverInto(List& to, int& damaged, std::string_view text, const char* fileName) {
    simdjson::dom::parser parser;
    const json::Where where(fileName);
    json::ArrayElements elements(text, json::ArrayElements::Mode::lenient);
    std::string_view element;
    qsizetype index = 0;
    while (elements.next(element)) {
        simdjson::dom::element e;
        // Stays false on both ways to fail, a parse error and a throw from fromJson, so each bad
        // element is counted once.
        bool good = false;
        if (json::parseValue(parser, element, e) == simdjson::SUCCESS) {
            try {
                // fromJson throws before push_back runs, so a failed element leaves nothing half
                // made in the list.
                to.push_back(T::fromJson(e, where.at(index)));
                good = true;
            } catch (const json::JsonError&) {
            }
        }
        if (!good) {
            ++damaged;
            // The splitter has to hear of the rejection before it is asked for the next element.
            elements.rejectLast();
        }
        // Damaged elements count too, so an index is the position in the file, not in `to`.
        ++index;
    }
}

} // namespace

QList<PracticeRecord> mergeRecords(const QList<PracticeRecord>& existing,
                                   const QList<PracticeRecord>& incoming) {
    QList<PracticeRecord> merged = mergeByID(existing, incoming);
    // Stable, so records with the same date keep the order the merge gave them.
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const PracticeRecord& a, const PracticeRecord& b) { return a.date > b.date; });
    return merged;
}

// Unlike the other two merges, the result is not sorted here: the order is the one mergeByID
// leaves.
std::vector<CustomArticle> mergeArticles(const std::vector<CustomArticle>& existing,
                                         const std::vector<CustomArticle>& incoming) {
    return mergeByID(existing, incoming, articleUpdatedAt);
}

std::vector<WritingEntry> mergeEntries(const std::vector<WritingEntry>& existing,
                                       const std::vector<WritingEntry>& incoming) {
    std::vector<WritingEntry> merged = mergeByID(existing, incoming, entryUpdatedAt);
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const WritingEntry& a, const WritingEntry& b) { return a.updatedAt > b.updatedAt; });
    return merged;
}

// Key statistics are not merged here: they stay in `incoming` and `base`, and `merged.keyStats` is
// null.
PreparedMerge prepareMerge(UserDataLists base, UserDataLists incoming) {
    PreparedMerge out;
    if (!incoming.records.isEmpty())
        out.merged.records = mergeRecords(base.records, incoming.records);
    if (!incoming.articles.empty())
        out.merged.articles = mergeArticles(base.articles, incoming.articles);
    if (!incoming.entries.empty())
        out.merged.entries = mergeEntries(base.entries, incoming.entries);
    // The moves come last, since the merges above read both lists.
    out.incoming = std::move(incoming);
    out.base = std::move(base);
    return out;
}

QByteArray encodeBackup(const UserDataLists& lists) {
    QByteArray out;
    // Sized up front to avoid regrowing; the 128 covers the fixed text around the arrays. Key
    // statistics are not counted, so they may still make the buffer grow.
    out.reserve(estimatedJsonLength(lists.records) + estimatedJsonLength(lists.articles) +
                estimatedJsonLength(lists.entries) + 128);
    out.append("{\n  \"format\": \"");
    out.append(backupFormat);
    out.append("\",\n  \"version\": 1,\n  \"records\": ");
    appendJsonArray(out, lists.records, 1);
    // Each later member brings its own leading comma, so leaving out keyStats leaves no stray one
    // behind.
    out.append(",\n  \"articles\": ");
    appendJsonArray(out, lists.articles, 1);
    out.append(",\n  \"writingEntries\": ");
    appendJsonArray(out, lists.entries, 1);
    // Only with something in them, so that a backup of no practice is what it always was.
    if (lists.keyStats && !lists.keyStats->empty()) {
        out.append(",\n  \"keyStats\": ");
        appendJsonValue(out, lists.keyStats->toJson(), 1);
    }
    out.append("\n}");
    return out;
}

Result<UserDataLists> readBackup(QByteArray bytes, const std::atomic_bool* cancel) {
    // simdjson reads a little past the end of its input, hence the padding. `text`, the members
    // and the array texts all point into this buffer, so it must not change until the function
    // returns.
    bytes = json::padded(std::move(bytes));
    const std::string_view text = view(bytes);
    const QString unrecognised = unrecognisedBackupMessage();
    // Records repeat their lesson ids and modes; equal short texts share one string.
    const json::StringPool pool;
    simdjson::dom::parser parser;

    std::vector<json::Member> members;
    if (!json::objectMembers(text, members))
        return Result<UserDataLists>::failure(unrecognised);
    // The first of repeated keys counts, as with the parser's own lookup. Every value but the
    // three arrays is parsed here, so a text with a broken value anywhere is refused before
    // anything is decoded.
    std::optional<std::string_view> format;
    std::optional<double> version;
    bool arrays[3] = {false, false, false};
    const char* const arrayKeys[3] = {"records", "articles", "writingEntries"};
    for (const json::Member& member : members) {
        // Once a key has been found, a repeat of it matches nothing here and is handled like an
        // unknown member: parsed, then ignored. With "version" 1 followed by "version" 2, the 1
        // counts and the backup is accepted.
        const bool isFormat = !format && keyIs(parser, member, "format");
        const bool isVersion = !version && !isFormat && keyIs(parser, member, "version");
        bool isCollection = false;
        for (int i = 0; i < 3 && !isFormat && !isVersion && !isCollection; ++i) {
            if (!arrays[i] && keyIs(parser, member, arrayKeys[i]))
                arrays[i] = isCollection = true;
        }
        if (isCollection && member.value.starts_with('['))
            continue; // read element by element below
        simdjson::dom::element e;
        if (json::parseValue(parser, member.value, e) != simdjson::SUCCESS)
            return Result<UserDataLists>::failure(unrecognised);
        if (isFormat) {
            std::string_view s;
            // The view points into the parser and dies at the next parse. It is compared at once;
            // after that only whether `format` is set matters.
            format = e.get_string().get(s) == simdjson::SUCCESS ? s : std::string_view();
            if (*format != backupFormat)
                return Result<UserDataLists>::failure(unrecognised);
        } else if (isVersion) {
            double v = 0;
            // get_double also takes integers, so both 1 and 1.0 pass, while the string "1" does
            // not.
            if (e.get_double().get(v) != simdjson::SUCCESS || v != 1.0)
                return Result<UserDataLists>::failure(unrecognised);
            version = v;
        }
    }
    if (!format || !version)
        return Result<UserDataLists>::failure(unrecognised);

    UserDataLists lists;
    std::optional<QString> decodeError;
    bool notJson = false;
    try {
        const json::Where where("");
        // All three arrays are looked up before any is decoded, so a missing one fails without
        // decoding work.
        const std::string_view records = arrayValue(parser, members, "records", where);
        const std::string_view articles = arrayValue(parser, members, "articles", where);
        const std::string_view entries = arrayValue(parser, members, "writingEntries", where);
        // A record takes 250 to 300 bytes of its array as the program writes it. Room for more
        // costs nothing until it is used; growing would hold the list twice for a moment.
        lists.records.reserve(qsizetype(records.size() / 200 + 1));
        decodeArray<PracticeRecord>(parser, records, where.key("records"), lists.records,
                                    decodeError, notJson, cancel);
        decodeArray<CustomArticle>(parser, articles, where.key("articles"), lists.articles,
                                   decodeError, notJson, cancel);
        decodeArray<WritingEntry>(parser, entries, where.key("writingEntries"), lists.entries,
                                  decodeError, notJson, cancel);
    } catch (const json::JsonError& e) {
        return Result<UserDataLists>::failure(e.message());
    }
    // Tested before `decodeError`, so that a broken text is reported as such even when an earlier
    // element also failed to decode.
    if (notJson)
        return Result<UserDataLists>::failure(unrecognised);
    if (decodeError)
        return Result<UserDataLists>::failure(*decodeError);
    for (const json::Member& member : members) {
        if (!keyIs(parser, member, "keyStats"))
            continue;
        try {
            simdjson::dom::element e;
            // Parsed a second time: the first pass only checked the value, and its element was
            // lost when the parser was reused.
            if (json::parseValue(parser, member.value, e) != simdjson::SUCCESS)
                return Result<UserDataLists>::failure(unrecognised);
            lists.keyStats = std::make_shared<const KeyStats>(
                KeyStats::fromJson(e, json::Where("").key("keyStats")));
        } catch (const json::JsonError& e) {
            return Result<UserDataLists>::failure(e.message());
        }
        // Only the first keyStats member counts, as with the other keys.
        break;
    }
    return lists;
}

RecoveredCollection recoverCollectionBytes(QByteArray bytes, const QString& fileName) {
    bytes = json::padded(std::move(bytes));
    const std::string_view text = view(bytes);
    RecoveredCollection out;
    // Passed to nothing: it takes effect by being in scope, so it has to exist before the decoding
    // starts.
    const json::StringPool pool;
    // A named variable, because recoverInto receives a bare pointer into it.
    const QByteArray name = fileName.toUtf8();
    if (fileName == u"records.json")
        recoverInto<PracticeRecord>(out.lists.records, out.damaged, text, name.constData());
    else if (fileName == u"articles.json")
        recoverInto<CustomArticle>(out.lists.articles, out.damaged, text, name.constData());
    else if (fileName == u"writing_entries.json")
        recoverInto<WritingEntry>(out.lists.entries, out.damaged, text, name.constData());
    else
        out.error = QStringLiteral("not a collection file");
    // Nothing kept and nothing damaged means either an empty list or no list at all, and the first
    // character that is not a space tells them apart: "  []" is a good empty list, while "{}" or
    // an empty file is an error. An error set above is left as it is.
    if (out.error.isEmpty() && out.recovered() == 0 && out.damaged == 0) {
        const size_t start = json::skipSpace(text, 0);
        if (start >= text.size() || text[start] != '[')
            out.error = QStringLiteral("not a list");
    }
    return out;
}

RecoveredCollection recoverCollection(const QString& path, const QString& fileName,
                                      qint64 sizeLimit) {
    // A failed read and a missing file both come back as a result with empty lists and `error`
    // set, so callers check that field and need not catch JsonError.
    try {
        std::optional<QByteArray> bytes = readDataFile(path, sizeLimit);
        if (!bytes) {
            RecoveredCollection gone;
            gone.error = QStringLiteral("the file is gone");
            return gone;
        }
        return recoverCollectionBytes(std::move(*bytes), fileName);
    } catch (const json::JsonError& e) {
        RecoveredCollection failed;
        failed.error = e.message();
        return failed;
    }
}

} // namespace keyquill
