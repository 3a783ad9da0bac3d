/*
 * Reads JSON files into memory, parses them with simdjson and turns the elements into Qt values. A
 * file goes through readWholeFile and readOpenFile, whose spare capacity lets parseBytes work in
 * place, and parseDocument turns a parse error into a JsonError. ObjectReader then looks up keys
 * and passes each element to an as... function, which checks its type and reports a mismatch
 * through fail with the path from Where. Strings pass through the thread's active StringPool, if
 * there is one.
 */
#include "base/json_read.h"

#include "base/memory_hints.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace keyquill::json {

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {
// Looks texts up by view, so that finding one already pooled makes no string.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
} // namespace

struct StringPool::Data {
    // The keys own their bytes, because the views passed to intern may point into a document that
    // is gone before the pool is.
    std::unordered_map<std::string, QString, ViewHash, std::equal_to<>> strings;
    StringPool::Data* previous = nullptr;
};

namespace {
thread_local StringPool::Data* activePool = nullptr;
}

StringPool::StringPool()
    : d_(std::make_unique<Data>()) {
    // Pools nest: the newest one on the thread is used, and its destructor brings back the one
    // before. They must therefore be destroyed on the thread that made them, newest first.
    d_->previous = activePool;
    activePool = d_.get();
}

StringPool::~StringPool() {
    activePool = d_->previous;
}

QString StringPool::intern(std::string_view s, std::size_t maxBytes) {
    // Without a pool, or for a longer text, nothing is stored and each call makes its own string.
    if (!activePool || s.size() > maxBytes)
        return toQString(s);
    auto it = activePool->strings.find(s);
    if (it == activePool->strings.end())
        it = activePool->strings.emplace(std::string(s), toQString(s)).first;
    // A QString shares its data by reference count, so the copies handed out stay valid after the
    // pool is destroyed.
    return it->second;
}

QByteArray readOpenFile(QFile& file) {
    // Room for the parser's padding after the text spares it a copy of the whole file.
    const qint64 size = file.size();
    QByteArray bytes;
    bytes.reserve(size + qint64(simdjson::SIMDJSON_PADDING));
    // The hints come before anything touches the memory, since the backing of a page is chosen
    // when it is first mapped. The resize after them stays within the reserved capacity and so
    // does not move the buffer.
    adviseHugePages(bytes.constData(), size_t(size));
    populateForWriting(bytes.constData(), size_t(size));
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        // Zero is an early end, as when the file shrank after its size was taken; a negative count
        // is an error, thrown below.
        if (n <= 0)
            break;
        done += n;
    }
    if (file.error() != QFileDevice::NoError)
        throw JsonError(file.errorString());
    // Drops the tail that was never filled.
    bytes.resize(done);
    if (file.bytesAvailable() > 0 || !file.atEnd())
        bytes += file.readAll(); // the file grew while it was read
    return bytes;
}

std::optional<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    // A folder passes the exists check, so it gets its own message here.
    if (QFileInfo(path).isDir())
        throw JsonError(QStringLiteral("is a folder"));
    if (!file.open(QIODevice::ReadOnly))
        throw JsonError(file.errorString());
    return readOpenFile(file);
}

simdjson::error_code parseBytes(simdjson::dom::parser& parser, const QByteArray& bytes,
                                element& doc) {
    prepareParser(parser, size_t(bytes.size()));
    // Text read with room for the parser's padding is parsed where it is, without a copy.
    const bool padded = bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    return parser.parse(bytes.constData(), size_t(bytes.size()), !padded).get(doc);
}

void prepareParser(simdjson::dom::parser& parser, size_t bytes) {
    // Small documents are left to the parser's own allocation, and a parser that already has the
    // capacity keeps its buffers. A failed allocation is not reported from here.
    if (bytes < 64 * 1024 || parser.capacity() >= bytes ||
        parser.allocate(bytes) != simdjson::SUCCESS)
        return;
    // The parser's three buffers hold at least this much for a document of `bytes` bytes...
    const size_t tape = (bytes + 3) * sizeof(uint64_t);
    // For 3,000,000 bytes of text this gives 5,000,000, with 24,000,024 for the tape and
    // 12,000,000 for the structural indexes. Being lower bounds, they keep the hints inside the
    // buffers.
    const size_t strings = 5 * bytes / 3;
    const size_t structurals = bytes * sizeof(uint32_t);
    adviseHugePages(parser.doc.tape.get(), tape);
    adviseHugePages(parser.doc.string_buf.get(), strings);
    // ... and for the program's files each uses about as many bytes as the text has (the
    // tape 0.8 to 1.7 times, the strings 0.75 to 1.3, the structural indexes 0.7 to 1.4).
    populateForWriting(parser.doc.tape.get(), bytes);
    populateForWriting(parser.doc.string_buf.get(), bytes);
    if (parser.implementation) {
        adviseHugePages(parser.implementation->structural_indexes.get(), structurals);
        populateForWriting(parser.implementation->structural_indexes.get(), bytes);
    }
}

// The links run from the innermost value to the root, so they are collected first and written in
// reverse: root "lesson", key "units", index 3 and key "text" give lesson.units[3].text. An empty
// root adds nothing, and the key after it gets no dot.
QString Where::text() const {
    std::vector<const Where*> chain;
    for (const Where* w = this; w; w = w->parent_)
        chain.push_back(w);
    QString out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Where* w = *it;
        if (w->root_) {
            out += QString::fromUtf8(w->root_);
        } else if (w->key_) {
            if (!out.isEmpty())
                out += u'.';
            out += QString::fromUtf8(w->key_);
        } else {
            out += u'[' + QString::number(w->index_) + u']';
        }
    }
    return out;
}

void fail(const Where& where, const QString& what) {
    // The path becomes text before the throw, because unwinding destroys the Where objects on the
    // stack.
    const QString place = where.text();
    throw JsonError(place.isEmpty() ? what : place + QStringLiteral(": ") + what);
}

const char* typeName(element_type type) {
    switch (type) {
    case element_type::ARRAY:
        return "a list";
    case element_type::OBJECT:
        return "an object";
    case element_type::INT64:
    case element_type::UINT64:
        return "an integer";
    case element_type::DOUBLE:
        return "a number with a fraction";
    case element_type::STRING:
        return "a string";
    case element_type::BOOL:
        return "a boolean";
    case element_type::NULL_VALUE:
        return "null";
    }
    return "unknown";
}

namespace {
// Names both types, as in "expected a string, found null".
[[noreturn]] void wrongType(element e, const Where& where, const char* expected) {
    fail(where, QStringLiteral("expected %1, found %2")
                    .arg(QString::fromUtf8(expected), QString::fromUtf8(typeName(e.type()))));
}
} // namespace

simdjson::dom::object asObject(element e, const Where& where) {
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        wrongType(e, where, "an object");
    return o;
}

simdjson::dom::array asArray(element e, const Where& where) {
    simdjson::dom::array a;
    if (e.get_array().get(a) != simdjson::SUCCESS)
        wrongType(e, where, "a list");
    return a;
}

QString asString(element e, const Where& where) {
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS)
        wrongType(e, where, "a string");
    return StringPool::intern(s);
}

qint64 asInteger(element e, const Where& where) {
    int64_t v = 0;
    // simdjson gives a whole number the type UINT64 only when it is too big for a signed 64-bit
    // integer. 9223372036854775808 is thus reported as out of range, while 1.0 is a number with a
    // fraction and fails as a wrong type.
    if (e.type() == element_type::UINT64 || e.get_int64().get(v) != simdjson::SUCCESS) {
        if (e.type() == element_type::UINT64)
            fail(where, QStringLiteral("integer out of range"));
        wrongType(e, where, "an integer");
    }
    return v;
}

double asNumber(element e, const Where& where) {
    double v = 0;
    // get_double also converts integers, so 3 reads as 3.0; those beyond 2^53 may lose their last
    // digits.
    if (e.get_double().get(v) != simdjson::SUCCESS)
        wrongType(e, where, "a number");
    return v;
}

bool asBool(element e, const Where& where) {
    bool v = false;
    if (e.get_bool().get(v) != simdjson::SUCCESS)
        wrongType(e, where, "a boolean");
    return v;
}

// A linear scan that returns the first match when a key is repeated. A null value counts as found.
std::optional<element> ObjectReader::find(const char* key) const {
    element e;
    if (object_.at_key(key).get(e) != simdjson::SUCCESS)
        return std::nullopt;
    return e;
}

QString ObjectReader::sharedString(const char* key) const {
    return StringPool::intern(stringView(key), 256);
}

// The view points into the parser's string buffer, so it lasts only until that parser parses again
// or is destroyed.
std::string_view ObjectReader::stringView(const char* key) const {
    const element e = required(key);
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS)
        wrongType(e, where_.key(key), "a string");
    return s;
}

// Only a missing key fails here; a null passes and is refused by the type check that follows, with
// "found null".
element ObjectReader::required(const char* key) const {
    auto e = find(key);
    if (!e)
        fail(where_.key(key), QStringLiteral("missing"));
    return *e;
}

std::optional<element> ObjectReader::present(const char* key) const {
    auto e = find(key);
    if (!e || e->is_null())
        return std::nullopt;
    return e;
}

// Like the other optional readers, forgives only absence and null: a value of another type still
// throws.
std::optional<QString> ObjectReader::optionalString(const char* key) const {
    auto e = present(key);
    return e ? std::optional(asString(*e, where_.key(key))) : std::nullopt;
}

std::optional<double> ObjectReader::optionalNumber(const char* key) const {
    auto e = present(key);
    return e ? std::optional(asNumber(*e, where_.key(key))) : std::nullopt;
}

std::optional<qint64> ObjectReader::optionalInteger(const char* key) const {
    auto e = present(key);
    return e ? std::optional(asInteger(*e, where_.key(key))) : std::nullopt;
}

std::optional<bool> ObjectReader::optionalBool(const char* key) const {
    auto e = present(key);
    return e ? std::optional(asBool(*e, where_.key(key))) : std::nullopt;
}

element parseDocument(simdjson::dom::parser& parser, const QByteArray& bytes,
                      const QString& fileName) {
    // The element refers to memory owned by the parser, so parsing another document with it makes
    // this one invalid.
    element doc;
    const auto error = parseBytes(parser, bytes, doc);
    if (error != simdjson::SUCCESS) {
        const QString message = QString::fromUtf8(simdjson::error_message(error));
        throw JsonError(fileName.isEmpty() ? message : fileName + QStringLiteral(": ") + message);
    }
    return doc;
}

} // namespace keyquill::json
