/*
 * Lays out a handwriting line once and paints it on four ruled lines. The constructor of
 * FourLineText records the box and glyph runs of each unit; the painter then combines them with
 * colours, the current position and the space positions. A change of colour or highlight therefore
 * needs a repaint but no new layout.
 */
#include "practice/four_line_grid.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextLine>

#include <algorithm>

namespace keyquill {

FourLineText::FourLineText(const LessonLine& line, const QFont& font) {
    QString text;
    // A unit may hold more than one UTF-16 code unit, so its index is not its text offset. Units
    // of lengths 1, 2 and 1 start at 0, 1 and 3.
    std::vector<int> starts;
    starts.reserve(line.units.size());
    for (const PracticeUnit& unit : line.units) {
        starts.push_back(int(text.size()));
        text += unit.c;
    }

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid())
        textLine.setPosition({0, 0});
    layout.endLayout();
    // Without a valid line the object keeps no units and zero width, and paint draws just the
    // rules.
    if (!textLine.isValid())
        return;

    width_ = textLine.naturalTextWidth();
    ascent_ = textLine.ascent();
    units_.resize(line.units.size());
    for (size_t i = 0; i < line.units.size(); ++i) {
        const int from = starts[i];
        const int length = int(line.units[i].c.size());
        Unit& u = units_[i];
        const double a = textLine.cursorToX(from);
        const double b = textLine.cursorToX(from + length);
        // In right-to-left text the end offset can lie left of the start, so the two are ordered
        // here.
        u.left = std::min(a, b);
        u.right = std::max(a, b);
        u.space = line.units[i].c == QLatin1String(" ");
        if (length > 0 && !u.space)
            u.glyphs = layout.glyphRuns(from, length);
    }
}

QRectF FourLineGridPainter::highlightRect() const {
    if (!text || !current || *current < 0 || *current >= text->unitCount())
        return {};
    const double left = text->unitLeft(*current) - 1.5;
    const double right = text->unitRight(*current) + 1.5;
    return QRectF(left, 0, right - left, lineHeight);
}

void FourLineGridPainter::paint(QPainter& painter, double width) const {
    const double x = std::max(width, text ? text->width() : 0.0);
    // The last 1 of the height leaves room for the half-pixel offset: a height of 61 gives a
    // spacing of 20 and rules at 0.5, 20.5, 40.5 and 60.5.
    const double s = (lineHeight - 1) / 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const auto rule = [&](double y, const QColor& colour, double penWidth) {
        painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(0, y), QPointF(x, y));
    };
    rule(0.5, outerLine, 1.2);
    rule(s + 0.5, innerLine, 1.0);
    rule(2 * s + 0.5, innerLine, 1.0);
    rule(3 * s + 0.5, outerLine, 1.2);

    if (!text) {
        painter.restore();
        return;
    }
    const QRectF highlight = highlightRect();
    // Drawn before the glyphs so that the fill lies behind the text.
    if (!highlight.isEmpty()) {
        QPainterPath path;
        path.addRoundedRect(highlight, 4, 4);
        painter.fillPath(path, highlightFill);
        painter.strokePath(path, QPen(highlightBorder, 1.4));
    }

    // The layout put the baseline at the ascent; move it onto the third line.
    const QPointF origin(0, 2 * s + 0.5 - text->ascent());
    for (int i = 0; i < text->unitCount(); ++i) {
        const QList<QGlyphRun>& runs = text->glyphs(i);
        if (runs.isEmpty())
            continue;
        // Units beyond the end of the colour list are drawn in black.
        painter.setPen(i < int(unitColors.size()) ? unitColors[size_t(i)] : QColor(Qt::black));
        for (const QGlyphRun& run : runs)
            painter.drawGlyphRun(origin, run);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (const int i : spaces) {
        if (i < 0 || i >= text->unitCount())
            continue;
        // The dot is centred between the unit's edges. With a spacing of 20 it sits at 29, between
        // the rules at 20.5 and 40.5.
        const double cx = (text->unitLeft(i) + text->unitRight(i)) / 2;
        painter.drawEllipse(QPointF(cx, 1.45 * s), 1.4, 1.4);
    }
    painter.restore();
}

} // namespace keyquill
