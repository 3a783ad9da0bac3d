#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share. Each target hands the fuzzer's bytes to one reader, as the
// program hands it a file's content, and checks what the program relies on afterwards; a
// broken rule aborts, which the fuzzer reports as a finding.

namespace keyquill::fuzz {

// The bytes as a file read gives them: a copy with room for the JSON parser's padding after
// the text.
inline QByteArray fileBytes(const uint8_t* data, size_t size) {
    QByteArray bytes;
    bytes.reserve(qsizetype(size + simdjson::SIMDJSON_PADDING));
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    return bytes;
}

// The bytes read as UTF-8 text (invalid sequences become U+FFFD, as in every text the program
// reads).
inline QString utf8Text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes read as raw UTF-16, lone surrogates and all: what a text field can hold.
inline QString utf16Text(const uint8_t* data, size_t size) {
    return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

[[noreturn]] inline void broken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, rule);
    std::abort();
}

// Encodes a JSON value as the program writes its files. The encoder refuses a text that is
// not valid UTF-8 by throwing, which the program would not catch.
inline QByteArray encoded(const nlohmann::ordered_json& value) {
    try {
        return QByteArray::fromStdString(value.dump(2));
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "encoding failed: %s\n", e.what());
        std::abort();
    }
}

} // namespace keyquill::fuzz

#define FUZZ_CHECK(rule)                                                                           \
    do {                                                                                           \
        if (!(rule))                                                                               \
            ::keyquill::fuzz::broken(#rule, __FILE__, __LINE__);                                   \
    } while (false)
