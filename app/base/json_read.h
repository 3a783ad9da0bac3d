#pragma once

#include <QString>

#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

class QFile;

namespace keyquill::json {

// Where a value sits in a document, as a chain of keys and indexes living on the stack.
// It is only turned into text when something is wrong, so reading stays cheap.
class Where {
public:
    explicit Where(const char* root)
        : root_(root) {}
    Where key(const char* k) const { return Where(this, k, -1); }
    Where at(qsizetype index) const { return Where(this, nullptr, index); }
    QString text() const;

private:
    Where(const Where* parent, const char* key, qsizetype index)
        : parent_(parent)
        , key_(key)
        , index_(index) {}
    const Where* parent_ = nullptr;
    const char* root_ = nullptr;
    const char* key_ = nullptr;
    qsizetype index_ = -1;
};

// Thrown by the readers below; callers at the edge of a file turn it into an error result.
class JsonError {
public:
    explicit JsonError(QString message)
        : message_(std::move(message)) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

[[noreturn]] void fail(const Where& where, const QString& what);

inline QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const char* typeName(simdjson::dom::element_type type);

// While one is alive on a thread, strings read through `ObjectReader` are shared: equal texts
// become one QString. Lesson units repeat the same characters and syllables thousands of times,
// so the loaded content needs a fraction of the memory.
class StringPool {
public:
    StringPool();
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // `s` as a string shared with every equal text read before it, when no longer than
    // `maxBytes` (short texts repeat, longer ones rarely do) and a pool is alive on this thread;
    // else a string of its own.
    static QString intern(std::string_view s, std::size_t maxBytes = 15);

    struct Data;

private:
    std::unique_ptr<Data> d_;
};

// The whole of an open file, with room after it for the parser's padding, so that parsing
// needs no copy. Throws JsonError with the file's error text when reading fails.
QByteArray readOpenFile(QFile& file);
// The whole content of the file at `path` (read as readOpenFile does), or none when there is
// no such file. Throws JsonError when it is there but cannot be read (a folder, no access).
std::optional<QByteArray> readWholeFile(const QString& path);

// Makes `parser` ready for a document of `bytes` bytes. Its working memory is mapped in one
// call for the part a document of that size uses, and backed by huge pages where the system
// offers them on request: filled page by page, it would cost a fault per page.
void prepareParser(simdjson::dom::parser& parser, size_t bytes);
// Parses `bytes` into `doc` (in place when they have room for the padding); `bytes` must
// outlive the document.
simdjson::error_code parseBytes(simdjson::dom::parser& parser, const QByteArray& bytes,
                                simdjson::dom::element& doc);

simdjson::dom::object asObject(simdjson::dom::element e, const Where& where);
simdjson::dom::array asArray(simdjson::dom::element e, const Where& where);
QString asString(simdjson::dom::element e, const Where& where);
qint64 asInteger(simdjson::dom::element e, const Where& where);
double asNumber(simdjson::dom::element e, const Where& where);
bool asBool(simdjson::dom::element e, const Where& where);

// Typed access to the keys of one JSON object. Required keys throw JsonError when missing
// or of another type; optional ones read a missing key or null as none.
class ObjectReader {
public:
    ObjectReader(simdjson::dom::element e, const Where& where)
        : object_(asObject(e, where))
        , where_(where) {}

    std::optional<simdjson::dom::element> find(const char* key) const;
    simdjson::dom::element required(const char* key) const;

    QString string(const char* key) const { return asString(required(key), where_.key(key)); }
    // A text that many objects repeat (a title): shared with equal texts up to a few hundred
    // bytes, where string() shares only the shortest.
    QString sharedString(const char* key) const;
    // The text as the document holds it, in UTF-8, for reading it without making a string.
    std::string_view stringView(const char* key) const;
    qint64 integer(const char* key) const { return asInteger(required(key), where_.key(key)); }
    double number(const char* key) const { return asNumber(required(key), where_.key(key)); }
    bool boolean(const char* key) const { return asBool(required(key), where_.key(key)); }
    simdjson::dom::array array(const char* key) const {
        return asArray(required(key), where_.key(key));
    }

    std::optional<QString> optionalString(const char* key) const;
    std::optional<double> optionalNumber(const char* key) const;
    std::optional<qint64> optionalInteger(const char* key) const;
    std::optional<bool> optionalBool(const char* key) const;

    const Where& where() const { return where_; }

private:
    // The value of `key` unless it is missing or null.
    std::optional<simdjson::dom::element> present(const char* key) const;

    simdjson::dom::object object_;
    const Where& where_;
};

// Parses a whole UTF-8 document. Errors (invalid JSON or UTF-8, too deep) become JsonError
// with the parser's message, after "<fileName>: " when a name is given. The parser must
// outlive the returned element.
simdjson::dom::element parseDocument(simdjson::dom::parser& parser, const QByteArray& bytes,
                                     const QString& fileName = QString());

} // namespace keyquill::json
