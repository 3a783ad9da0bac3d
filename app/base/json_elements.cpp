/*
 * Walks JSON text by byte position and hands out views into it, so the text must outlive the
 * results. The skim functions find where one value ends, and objectMembers and ArrayElements::next
 * step from value to value with them. ArrayElements keeps its place in pos_ and atElement_ between
 * calls. In lenient mode damage and rejectLast move that place to a later element, so rejectLast
 * has to come before the following call to next.
 */
#include "base/json_elements.h"

namespace keyquill::json {

namespace {

constexpr size_t npos = std::string_view::npos;

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The position just after the string starting at `at` (a quote), or npos.
size_t skimString(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        // The byte after a backslash is skipped unseen, so an escaped quote does not end the
        // string: "a\"b" from position 0 gives 6.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return npos;
}

} // namespace

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

size_t skimValue(std::string_view text, size_t at) {
    if (at >= text.size())
        return npos;
    const char first = text[at];
    if (first == '"')
        return skimString(text, at);
    if (first != '{' && first != '[') {
        size_t end = at;
        while (end < text.size() && !isSpace(text[end]) && text[end] != ',' && text[end] != ']' &&
               text[end] != '}' && text[end] != ':')
            ++end;
        // No bytes taken means a separator stands where a value should, as in [,1].
        return end == at ? npos : end;
    }
    // The closers still expected, innermost last.
    std::string closers;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            i = skimString(text, i);
            if (i == npos)
                return npos;
            // skimString returned the position after the closing quote; stepping back lets the
            // loop's own ++i land there.
            --i;
        } else if (c == '{' || c == '[') {
            // Checked before the push, so closers never holds more than the parser's depth limit.
            if (closers.size() >= simdjson::DEFAULT_MAX_DEPTH)
                return npos;
            closers.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            // The closer must match the innermost open bracket, so [1} ends here.
            if (closers.empty() || closers.back() != c)
                return npos;
            closers.pop_back();
            if (closers.empty())
                return i + 1;
        }
    }
    return npos;
}

bool objectMembers(std::string_view text, std::vector<Member>& members) {
    members.clear();
    size_t i = skipSpace(text, 0);
    if (i >= text.size() || text[i] != '{')
        return false;
    i = skipSpace(text, i + 1);
    if (i < text.size() && text[i] == '}')
        return skipSpace(text, i + 1) == text.size();
    while (i < text.size()) {
        // Also reached after a comma, so {"a":1,} is refused: a closing brace is accepted only
        // right after the opening one or after a value.
        if (text[i] != '"')
            return false;
        const size_t keyEnd = skimString(text, i);
        if (keyEnd == npos)
            return false;
        // Leaves out both quotes: for "ab" at i = 0, keyEnd is 4 and the key is the 2 bytes from
        // position 1.
        const std::string_view key = text.substr(i + 1, keyEnd - i - 2);
        i = skipSpace(text, keyEnd);
        if (i >= text.size() || text[i] != ':')
            return false;
        i = skipSpace(text, i + 1);
        const size_t valueEnd = skimValue(text, i);
        if (valueEnd == npos)
            return false;
        members.push_back({key, text.substr(i, valueEnd - i)});
        i = skipSpace(text, valueEnd);
        if (i >= text.size())
            return false;
        if (text[i] == '}')
            return skipSpace(text, i + 1) == text.size();
        if (text[i] != ',')
            return false;
        i = skipSpace(text, i + 1);
    }
    return false;
}

ArrayElements::ArrayElements(std::string_view text, Mode mode)
    : text_(text)
    , mode_(mode) {}

// Returns false so that next can end the walk in one statement; a failure once set stays set.
bool ArrayElements::stop(bool failure) {
    done_ = true;
    failed_ = failed_ || failure;
    return false;
}

size_t ArrayElements::nextLineElement(size_t from) const {
    const size_t found = text_.find("\n  {", from);
    // The match is four bytes long, and its brace lies 3 after the newline.
    return found == npos ? npos : found + 3;
}

bool ArrayElements::next(std::string_view& element) {
    if (done_)
        return false;
    const bool lenient = mode_ == Mode::lenient;
    if (!started_) {
        started_ = true;
        pos_ = skipSpace(text_, 0);
        if (pos_ >= text_.size() || text_[pos_] != '[')
            return stop(true);
        pos_ = skipSpace(text_, pos_ + 1);
        if (pos_ < text_.size() && text_[pos_] == ']')
            return end();
        atElement_ = true;
    }
    if (!atElement_) {
        // After an element: a comma and the next one, or the end of the array.
        pos_ = skipSpace(text_, pos_);
        if (pos_ >= text_.size())
            return stop(true);
        if (text_[pos_] == ']')
            return end();
        if (text_[pos_] == ',')
            pos_ = skipSpace(text_, pos_ + 1);
        else if (!lenient)
            return stop(true);
        else
            return damage(element); // something that is not a comma
    }
    // Cleared before the value is skimmed, so the next call expects a separator; damage sets it
    // again when it stops at an element's start.
    atElement_ = false;
    if (pos_ >= text_.size())
        return stop(true);
    if (!lenient && text_[pos_] == ']')
        return stop(true); // a comma before the closing bracket
    const size_t end = skimValue(text_, pos_);
    if (end == npos)
        return lenient ? damage(element) : stop(true);
    element = text_.substr(pos_, end - pos_);
    lastStart_ = pos_;
    lastEnd_ = end;
    pos_ = end;
    return true;
}

bool ArrayElements::end() {
    done_ = true;
    // Lenient mode ignores whatever follows the closing bracket.
    if (mode_ == Mode::strict && skipSpace(text_, pos_ + 1) != text_.size())
        failed_ = true;
    return false;
}

bool ArrayElements::damage(std::string_view& element) {
    const size_t resume = nextLineElement(pos_);
    const size_t stopAt = resume == npos ? text_.size() : resume;
    element = text_.substr(pos_, stopAt - pos_);
    // Equal bounds mark the piece as one that rejectLast leaves alone, since the walk already
    // stands at the next element.
    lastStart_ = lastEnd_ = pos_ = stopAt;
    atElement_ = true;
    if (resume == npos)
        done_ = true;
    return true;
}

void ArrayElements::rejectLast() {
    if (mode_ != Mode::lenient || lastEnd_ <= lastStart_)
        return;
    // A lost quote can make one "element" of several; the ones after the damage still count.
    const size_t resume = nextLineElement(lastStart_);
    // The search began at the element's first byte, after any newline before it, so a match lies
    // further on and the walk cannot return to the same start. A match at or beyond lastEnd_ needs
    // no step back, as the normal walk continues from there.
    if (resume != npos && resume < lastEnd_) {
        pos_ = resume;
        // Makes a second call for the same element do nothing.
        lastEnd_ = lastStart_;
        atElement_ = true;
    }
}

simdjson::error_code parseValue(simdjson::dom::parser& parser, std::string_view value,
                                simdjson::dom::element& doc, bool copy) {
    // Without a copy the parser may read up to SIMDJSON_PADDING bytes past the value, so those
    // bytes must belong to the buffer.
    return parser.parse(value.data(), value.size(), copy).get(doc);
}

QByteArray padded(QByteArray bytes) {
    // Only capacity is added; the size, and so the text, stays the same.
    if (bytes.capacity() - bytes.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        bytes.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    return bytes;
}

} // namespace keyquill::json
