#include "models/grid_typography.h"

#include "models/text_util.h"

namespace keyquill {

namespace {

constexpr char32_t emDash = 0x2014;
constexpr char32_t ellipsis = 0x2026;

int unitsFor(char32_t cp, bool nextIsSame, bool continuesPair) {
    if (cp == 0x0A || cp == 0x0D)
        return 0;
    if (cp == 0x20)
        return 1;
    if (cp == 0x09)
        return 2;
    if (cp == emDash || cp == ellipsis)
        return nextIsSame || continuesPair ? 2 : 4;
    if (cp >= 'A' && cp <= 'Z')
        return 2;
    if (cp >= 0x21 && cp <= 0x7E)
        return 1; // lower-case letters, digits and ASCII punctuation
    return 2;
}

bool isIdeograph(char32_t cp) {
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || cp == 0x3007;
}

bool isAsciiAlnum(char32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9');
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// White space as regular expressions count it (\s): spaces, the space separators, the
// byte-order mark and the line terminators. Unlike isWhiteSpace (text_util.h), U+0085 is not.
bool isRegexSpace(char16_t c) {
    return c != 0x85 && isWhiteSpace(c);
}

bool isWordTail(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'\'' || c == u'\u2019';
}

bool isChineseUnit(char16_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

} // namespace

QString GridPiece::text() const {
    if (codePoint > 0xFFFF) {
        const char16_t pair[2] = {QChar::highSurrogate(codePoint), QChar::lowSurrogate(codePoint)};
        return QString(reinterpret_cast<const QChar*>(pair), 2);
    }
    return QString(QChar(char16_t(codePoint)));
}

GridLayout planGridText(QStringView text, qsizetype composingStart, qsizetype composingEnd) {
    const qsizetype n = text.size();
    const auto composing = [&](qsizetype i) { return composingStart <= i && i < composingEnd; };

    GridLayout layout;
    layout.pieces.reserve(n);
    layout.pieceAt.resize(n);

    bool continuesPair = false;
    qsizetype pos = 0;
    while (pos < n) {
        const char16_t c = text[pos].unicode();
        GridPiece piece;
        piece.start = pos;
        piece.codePoint = c;
        if (QChar::isHighSurrogate(c) && pos + 1 < n &&
            QChar::isLowSurrogate(text[pos + 1].unicode())) {
            piece.length = 2;
            piece.codePoint = QChar::surrogateToUcs4(c, text[pos + 1].unicode());
        }
        const bool nextIsSame = pos + piece.length < n && text[pos + piece.length] == c;
        piece.units = unitsFor(piece.codePoint, nextIsSame, continuesPair);
        // Doubled signs pair off from the start of their run: 2 + 2, 2 + 2 + 4, ...
        continuesPair = (piece.codePoint == emDash || piece.codePoint == ellipsis) &&
                        !continuesPair && nextIsSame;

        if (!layout.pieces.empty()) {
            GridPiece& prev = layout.pieces.back();
            if (prev.units > 0 && piece.units > 0 && !composing(prev.start) &&
                !composing(piece.start)) {
                const bool mixed = (isIdeograph(prev.codePoint) && isAsciiAlnum(piece.codePoint)) ||
                                   (isAsciiAlnum(prev.codePoint) && isIdeograph(piece.codePoint));
                if (mixed)
                    prev.gapAfter = 1;
            }
        }
        const int index = static_cast<int>(layout.pieces.size());
        for (int k = 0; k < piece.length; ++k)
            layout.pieceAt[pos + k] = index;
        layout.pieces.push_back(piece);
        pos += piece.length;
    }
    return layout;
}

std::vector<GridWritingIssue> checkGridWriting(QStringView text) {
    std::vector<GridWritingIssue> issues;
    const qsizetype n = text.size();
    if (n == 0)
        return issues;

    // chineseBefore[i]: Chinese code units in [0, i), so any range is checked in constant time.
    std::vector<int> chineseBefore(n + 1, 0);
    for (qsizetype i = 0; i < n; ++i)
        chineseBefore[i + 1] = chineseBefore[i] + (isChineseUnit(text[i].unicode()) ? 1 : 0);

    qsizetype lineStart = 0;  // one past the last "\n" before the scan position
    qsizetype nextBreak = -1; // the first "\n" at or after the last match's end, or n
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c == u'\n') {
            lineStart = i + 1;
            ++i;
            continue;
        }
        if (!isAsciiLetter(c)) {
            ++i;
            continue;
        }
        // A word, optional space, one of . ! ? and then space, an ideograph or the end. No part
        // of it can give back characters to another, so one forward pass decides; a failed word
        // fails from every later start inside it too.
        qsizetype j = i + 1;
        while (j < n && isWordTail(text[j].unicode()))
            ++j;
        qsizetype k = j;
        while (k < n && isRegexSpace(text[k].unicode()))
            ++k;
        const bool punct = k < n && (text[k] == u'.' || text[k] == u'!' || text[k] == u'?');
        bool matched = false;
        if (punct) {
            const qsizetype after = k + 1;
            matched = after == n || isRegexSpace(text[after].unicode()) ||
                      (text[after].unicode() >= 0x4E00 && text[after].unicode() <= 0x9FFF);
        }
        if (!matched) {
            i = j;
            continue;
        }
        const qsizetype end = k + 1;
        // Line breaks inside the match's white space move the start of later lines only.
        if (nextBreak < end) {
            nextBreak = end;
            while (nextBreak < n && text[nextBreak] != u'\n')
                ++nextBreak;
        }
        if (chineseBefore[nextBreak] - chineseBefore[lineStart] > 0)
            issues.push_back({QStringLiteral("中文句末的英文单词，建议使用中文标点（。！？）")});
        for (qsizetype m = i; m < end; ++m)
            if (text[m] == u'\n')
                lineStart = m + 1;
        i = end;
    }
    return issues;
}

QString gridWritingGuide() {
    return QStringLiteral("中文占格\n"
                          "· 每个汉字占一个方格\n"
                          "· 标点符号占一个完整方格\n"
                          "· 破折号、省略号占两个方格\n"
                          "· 引号、书名号等成对标点各占一个方格\n"
                          "\n"
                          "英文占格\n"
                          "· 每个字母占半个方格\n"
                          "· 单词间留半个方格间距\n"
                          "· 标点紧跟最后一个字母，占半个方格\n"
                          "· 大写字母占一个完整方格\n"
                          "\n"
                          "中英文混排\n"
                          "· 中英文之间留半个方格间距\n"
                          "· 英文专有名词首字母大写\n"
                          "· 中文句末出现英文单词，需使用中文标点");
}

QString GridTextSpec::measureKeyFor(PracticeFont font, double fontSize, double cellSize) {
    return practiceFontName(font) + u'|' + QString::number(fontSize) + u'|' +
           QString::number(cellSize);
}

} // namespace keyquill
