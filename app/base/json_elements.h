#pragma once

#include <QByteArray>

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keyquill::json {

// Finds where the values of a big JSON text lie without building a document of it, so that
// each element of a long array can be parsed and decoded on its own, and freed before the next.
// Values are skimmed, not checked: strings and nesting are followed so that the right closing
// bracket is found, and whatever lies between values must be whitespace, a comma, a colon or a
// bracket. Parsing a value's text is what checks it.

// The end of the value starting at `at` (just after its last byte), or npos when it does not end
// before the text does or its brackets do not match. A scalar runs to the next whitespace,
// comma or closing bracket. Nesting deeper than the parser's depth limit does not end either.
size_t skimValue(std::string_view text, size_t at);

// The position of the first byte at or after `at` that is not JSON whitespace.
size_t skipSpace(std::string_view text, size_t at);

// One member of an object: its key as written between the quotes (escapes kept) and the text of
// its value.
struct Member {
    std::string_view rawKey;
    std::string_view value;
};

// The members of the object that is the whole of `text` (whitespace around it allowed), in
// order. False when the text is not shaped like one object.
bool objectMembers(std::string_view text, std::vector<Member>& members);

// The elements of a JSON array, one text at a time.
//
// Strict: `text` is the whole array, as skimValue found it; a text that is not one
// well-shaped array ends the walk with `failed()` set.
//
// Lenient, for a damaged file: `text` is the whole file. What cannot be followed is handed out as
// a damaged piece for the caller to count, and the walk picks up again at the next element the
// program would have started on a line of its own ("\n  {", the two-space indent it writes with),
// or else right after the damage. A file that does not start with an array gives no element and
// `failed()`.
class ArrayElements {
public:
    enum class Mode { strict, lenient };
    ArrayElements(std::string_view text, Mode mode);

    // The next element's text; false at the end of the array (or of the text).
    bool next(std::string_view& element);
    // Tells the walk that the element just handed out could not be read (lenient): when a later
    // element starts inside it, the walk goes back to that start.
    void rejectLast();
    // Strict: the text was not one well-shaped array. Lenient: it did not start with an array,
    // or it ended before the array's closing bracket.
    bool failed() const { return failed_; }

private:
    bool stop(bool failure);
    // The closing bracket at pos_ ends the walk (strict: nothing may follow it).
    bool end();
    // Lenient: hands out what lies from pos_ to the next element as one damaged piece.
    bool damage(std::string_view& element);
    // Lenient: the start of the next element written on a line of its own after `from`, if any.
    size_t nextLineElement(size_t from) const;

    std::string_view text_;
    Mode mode_;
    size_t pos_ = 0;
    size_t lastStart_ = 0;
    size_t lastEnd_ = 0;
    bool started_ = false;
    bool atElement_ = false; // pos_ is where an element starts, not after one
    bool done_ = false;
    bool failed_ = false;
};

// Parses one value's text found by the functions above inside `whole`. A text kept with the
// parser's padding after its end (read by readOpenFile, or given room with padded()) is parsed
// where it lies; with `copy`, as for a text without that room, the parser reads a copy.
simdjson::error_code parseValue(simdjson::dom::parser& parser, std::string_view value,
                                simdjson::dom::element& doc, bool copy = false);

// `bytes` with room for the parser's padding after them: the same array when it already has it,
// a copy otherwise.
QByteArray padded(QByteArray bytes);

} // namespace keyquill::json
