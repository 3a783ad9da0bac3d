/*
 * Classifies and trims white space, flattens lines and tests for a leading Chinese character,
 * working on UTF-16 text.
 */
#include "models/text_util.h"

namespace keyquill {

bool isWhiteSpace(char16_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        // Covers the run of typographic spaces; U+200B lies just outside and is not white space
        // here.
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView trimWhiteSpace(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    // The result is a view into the caller's characters, so it must not outlive them. Blank input
    // gives an empty view.
    return text.mid(begin, end - begin);
}

QString joinLines(const QString& text) {
    QString out = text;
    out.replace(u'\n', u' ');
    return out;
}

bool startsWithChineseCodePoint(QStringView text) {
    if (text.isEmpty())
        return false;
    const char16_t c = text[0].unicode();
    if (QChar::isHighSurrogate(c) && text.size() > 1 && QChar::isLowSurrogate(text[1].unicode()))
        return isChineseCodePoint(QChar::surrogateToUcs4(c, text[1].unicode()));
    return isChineseCodePoint(c);
}

} // namespace keyquill
