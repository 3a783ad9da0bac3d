#include "ui/kept_text.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHashFunctions>
#include <QPainter>
#include <QTextLayout>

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
        laid.height = line.height();
    }
    return laid;
}

void draw(QPainter& painter, const QPointF& topLeft, const Laid& laid) {
    for (const QGlyphRun& run : laid.glyphs)
        painter.drawGlyphRun(topLeft, run);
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
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - laid.textWidth;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - laid.textWidth) / 2;
    Q_ASSERT(!(alignment & Qt::AlignBottom));
    double y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - laid.height) / 2;
    draw(painter, QPointF(x, y), laid);
}

void drawKeptText(QPainter& painter, const QPointF& baseline, const QFont& font,
                  const QString& text) {
    const Laid& laid = laidOut(font, text);
    draw(painter, QPointF(baseline.x(), baseline.y() - laid.ascent), laid);
}

} // namespace keyquill
