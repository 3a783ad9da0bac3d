#pragma once

// The text of a collection as the store writes it: a JSON array laid out as nlohmann's dump(2)
// lays it out, built one item at a time.
#include <QByteArray>

#include <nlohmann/json.hpp>

#include <string>

namespace keyquill {

// A guess at the length of `items` written out by appendJsonArray, from its first items: room
// for the whole text at once, since growing a big array copies it and for a moment holds it
// twice, while room that is never written costs no memory.
template <class List> qsizetype estimatedJsonLength(const List& items) {
    std::size_t sampled = 0, sampleBytes = 0;
    for (const auto& item : items) {
        sampleBytes += item.toJson().dump(2).size() + 4 + 2 * 16; // indent and separator
        if (++sampled == 32)
            break;
    }
    if (sampled == 0)
        return 2;
    return qsizetype(double(sampleBytes) / double(sampled) * 1.5 * double(items.size())) + 64;
}

// Appends `value` as nlohmann's dump(2) writes it `depth` levels deep in a document: each line
// after the first indented by two spaces per level (strings hold no raw line breaks).
inline void appendJsonValue(QByteArray& out, const nlohmann::ordered_json& value, int depth) {
    const std::string text = value.dump(2);
    const QByteArray indent(2 * depth, ' ');
    std::size_t from = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
        out.append(text.data() + from, qsizetype(nl + 1 - from));
        out.append(indent);
        from = nl + 1;
    }
    out.append(text.data() + from, qsizetype(text.size() - from));
}

// Appends `items` as a JSON array laid out as nlohmann's dump(2) lays it out `depth` levels deep
// in a document, built one item at a time: a document of the whole collection would take
// several times the size of its text.
template <class List> void appendJsonArray(QByteArray& out, const List& items, int depth = 0) {
    if (items.empty()) {
        out.append("[]");
        return;
    }
    const QByteArray indent(2 * (depth + 1), ' ');
    out.append("[\n");
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out.append(",\n");
        first = false;
        out.append(indent);
        appendJsonValue(out, item.toJson(), depth + 1);
    }
    out.append('\n');
    out.append(QByteArray(2 * depth, ' '));
    out.append(']');
}

// A collection file's text: the array alone, at the top of the document.
template <class List> QByteArray encodeCollection(const List& items) {
    QByteArray out;
    out.reserve(estimatedJsonLength(items));
    appendJsonArray(out, items);
    return out;
}

} // namespace keyquill
