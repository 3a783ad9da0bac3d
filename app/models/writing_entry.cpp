/*
 * Derives the display texts and the character count of a writing entry and converts it to and from
 * JSON, sharing the date and dated-text helpers with the record model.
 */
#include "models/writing_entry.h"

#include "base/json_read.h"
#include "models/record.h"
#include "models/text_util.h"

#include <nlohmann/json.hpp>

namespace keyquill {

QString WritingEntry::displayTitle() const {
    const QStringView trimmedTitle = trimWhiteSpace(title);
    if (!trimmedTitle.isEmpty())
        return trimmedTitle.toString();
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = trimWhiteSpace(line);
        if (!trimmed.isEmpty())
            return trimmed.toString();
    }
    return QStringLiteral("未命名练习");
}

int WritingEntry::characterCount() const {
    int count = 0;
    forEachCodePoint(text, [&](char32_t cp) {
        // Narrower than isWhiteSpace: an ideographic space U+3000 is counted as a character.
        count += !(cp == U'\t' || cp == U'\n' || cp == U'\r' || cp == U' ');
    });
    return count;
}

QString WritingEntry::preview() const {
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (QChar ch : text) {
        if (isWhiteSpace(ch.unicode())) {
            // The space is owed until another visible character arrives, so trailing white space
            // is never written, and an empty output drops leading white space. " a \n b " becomes
            // "a b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        out += ch;
    }
    return out.isEmpty() ? QStringLiteral("还没有内容") : out;
}

WritingEntry WritingEntry::fromJson(simdjson::dom::element e, const json::Where& where) {
    const json::ObjectReader r(e, where);
    // The initialisers must follow the member order of WritingEntry. Title and text may be absent
    // and then become empty; the id and both dates are required.
    return WritingEntry{r.string("id"), r.optionalString("title").value_or(QString()),
                        r.optionalString("text").value_or(QString()),
                        dateFromJson(r.required("createdAt"), where.key("createdAt")),
                        dateFromJson(r.required("updatedAt"), where.key("updatedAt"))};
}

nlohmann::ordered_json WritingEntry::toJson() const {
    return datedTextJson(id, title, text, createdAt, updatedAt);
}

} // namespace keyquill
