#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace keyquill {

// White space as the program counts it: Unicode white space, the ideographic space U+3000
// used to indent Chinese paragraphs, and the byte-order mark U+FEFF.
bool isWhiteSpace(char16_t c);

// `text` without white space (in the sense above) at either end.
QStringView trimWhiteSpace(QStringView text);

// A Chinese character: U+4E00..U+9FFF or U+3400..U+4DBF.
constexpr bool isChineseCodePoint(char32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF);
}

// The code point `text` is made of when it is exactly one (a surrogate pair counts as one).
inline std::optional<char32_t> soleCodePoint(QStringView text) {
    if (text.size() == 1 && !text[0].isSurrogate())
        return char32_t(text[0].unicode());
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return std::nullopt;
}

// Whether the first code point of `text` is a Chinese character (false for empty text).
bool startsWithChineseCodePoint(QStringView text);

// Calls f(char32_t) for every code point of `text`; surrogate pairs are decoded, a lone
// surrogate is passed on as it is.
template <class F> void forEachCodePoint(QStringView text, F&& f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            f(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else {
            f(char32_t(c));
        }
    }
}

// `text` with every "\n" replaced by one space.
QString joinLines(const QString& text);

} // namespace keyquill
