#include "ui/kept_text.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHashFunctions>
#include <QPainter>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace keyquill {

namespace {

// A text measured once it is measured, and laid out once it is drawn, as QPainter::drawText lays
// out one line: its glyphs relative to the line's top left and the line's measures (the fonts the
// glyphs fall back to count in its height). A text only measured (most that change with every
// key) is never laid out, and a text only drawn is never measured apart: each costs one shaping.
struct Laid {
    bool measured = false;
    double advance = 0; // QFontMetricsF::horizontalAdvance
    bool laidOut = false;
    QList<QGlyphRun> glyphs;
    double textWidth = 0; // the line's advance, trailing spaces too: what alignment uses
    double ascent = 0;
    double descent = 0;
    double height = 0;
};

// A text in a font. The font is hashed and compared by its description, far cheaper than
// writing QFont::key().
struct TextKey {
    QFont font;
    QString text;
    friend bool operator==(const TextKey& a, const TextKey& b) {
        return a.text == b.text && a.font == b.font;
    }
};
size_t qHash(const TextKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text);
}

Laid& kept(const QFont& font, const QString& text) {
    static QCache<TextKey, Laid> cache(400);
    const TextKey key{font, text};
    if (Laid* laid = cache.object(key))
        return *laid;
    auto* laid = new Laid;
    cache.insert(key, laid);
    return *laid;
}

const Laid& measured(const QFont& font, const QString& text) {
    Laid& laid = kept(font, text);
    if (!laid.measured) {
        laid.measured = true;
        laid.advance = QFontMetricsF(font).horizontalAdvance(text);
    }
    return laid;
}

const Laid& laidOut(const QFont& font, const QString& text) {
    Laid& laid = kept(font, text);
    if (laid.laidOut)
        return laid;
    laid.laidOut = true;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition({0, 0});
    layout.endLayout();
    if (line.isValid()) {
        laid.glyphs = layout.glyphRuns();
        laid.textWidth = line.horizontalAdvance();
        laid.ascent = line.ascent();
        laid.descent = line.descent();
        laid.height = line.height();
    }
    return laid;
}

void draw(QPainter& painter, const QPointF& topLeft, const Laid& laid) {
    for (const QGlyphRun& run : laid.glyphs)
        painter.drawGlyphRun(topLeft, run);
}

// x for a line of `width` in `rect` as drawKeptText aligns it.
double alignedLeft(const QRectF& rect, Qt::Alignment alignment, double width) {
    if (alignment & Qt::AlignRight)
        return rect.right() - width;
    if (alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - width) / 2;
    return rect.left();
}

// y for a line of `height` in `rect`.
double alignedTop(const QRectF& rect, Qt::Alignment alignment, double height) {
    Q_ASSERT(!(alignment & Qt::AlignBottom));
    return alignment & Qt::AlignVCenter ? rect.top() + (rect.height() - height) / 2 : rect.top();
}

// A count's parts in order: its digits (a minus first), then the text after it. Each part's glyphs
// are held here, since taking a later part from the cache may drop an earlier one.
struct CountPart {
    QList<QGlyphRun> glyphs;
    double width = 0, ascent = 0;
};
struct CountParts {
    std::array<CountPart, 21> parts{}; // 19 digits, a sign and the text
    int size = 0;
    double width = 0, ascent = 0, descent = 0;
};

CountParts countParts(const QFont& font, qint64 figure, const QString& after) {
    static const std::array<QString, 11> signs = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("-")};
    std::array<int, 20> digits{};
    int n = 0;
    // Digit by digit from the last, without overflow for the smallest number.
    qint64 rest = figure;
    do {
        const int d = int(rest % 10);
        digits[size_t(n++)] = d < 0 ? -d : d;
        rest /= 10;
    } while (rest != 0);
    if (figure < 0)
        digits[size_t(n++)] = 10;
    CountParts out;
    const auto add = [&out](const Laid& laid) {
        out.parts[size_t(out.size++)] = {laid.glyphs, laid.textWidth, laid.ascent};
        out.width += laid.textWidth;
        out.ascent = std::max(out.ascent, laid.ascent);
        out.descent = std::max(out.descent, laid.descent);
    };
    for (int i = n - 1; i >= 0; --i)
        add(laidOut(font, signs[size_t(digits[size_t(i)])]));
    if (!after.isEmpty())
        add(laidOut(font, after));
    return out;
}

} // namespace

double keptTextWidth(const QFont& font, const QString& text) {
    return measured(font, text).advance;
}

double keptDrawnTextWidth(const QFont& font, const QString& text) {
    return laidOut(font, text).textWidth;
}

void drawKeptText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QFont& font,
                  const QString& text) {
    const Laid& laid = laidOut(font, text);
    draw(painter,
         QPointF(alignedLeft(rect, alignment, laid.textWidth),
                 alignedTop(rect, alignment, laid.height)),
         laid);
}

double keptCountWidth(const QFont& font, qint64 figure, const QString& after) {
    return countParts(font, figure, after).width;
}

void drawKeptCount(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                   const QFont& font, qint64 figure, const QString& after) {
    const CountParts count = countParts(font, figure, after);
    // A line's height is its ascent and descent rounded up, as QTextLine gives it.
    double x = alignedLeft(rect, alignment, count.width);
    const double baseline =
        alignedTop(rect, alignment, std::ceil(count.ascent + count.descent)) + count.ascent;
    for (int i = 0; i < count.size; ++i) {
        const CountPart& part = count.parts[size_t(i)];
        for (const QGlyphRun& run : part.glyphs)
            painter.drawGlyphRun(QPointF(x, baseline - part.ascent), run);
        x += part.width;
    }
}

void drawKeptText(QPainter& painter, const QPointF& baseline, const QFont& font,
                  const QString& text) {
    const Laid& laid = laidOut(font, text);
    draw(painter, QPointF(baseline.x(), baseline.y() - laid.ascent), laid);
}

} // namespace keyquill
