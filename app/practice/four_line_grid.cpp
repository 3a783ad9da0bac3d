#include "practice/four_line_grid.h"

#include "ui/cached_picture.h"
#include "ui/rounded_frame.h"

#include <QPainter>
#include <QPen>
#include <QTextLine>

#include <algorithm>
#include <cmath>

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

void FourLineGridPainter::paint(QPainter& painter, double width,
                                std::optional<QRectF> visible) const {
    const double x = std::max(width, text ? text->width() : 0.0);
    const double s = (lineHeight - 1) / 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The four rules are the same for every row of a width: kept as a picture, a key copies the
    // part it repaints instead of stroking four lines across the row.
    const auto rules = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const auto rule = [&](double y, const QColor& colour, double penWidth) {
            p.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(0, y), QPointF(x, y));
        };
        rule(0.5, outerLine, 1.2);
        rule(s + 0.5, innerLine, 1.0);
        rule(2 * s + 0.5, innerLine, 1.0);
        rule(3 * s + 0.5, outerLine, 1.2);
    };
    // The outer rules reach 0.6 above the first line and below the last.
    const QRectF rulesArea(0, -0.1, x, 3 * s + 1.2);
    static const char kind = 0;
    const PictureKey look{&kind, {s, double(outerLine.rgba()), double(innerLine.rgba())}};
    // A quarter of a pixel places thin rules as well as a 64th does, and a scroll then needs
    // four pictures of a row rather than one for each of its steps.
    const auto drawRules = [&](QPainter& p) {
        p.translate(-rulesArea.topLeft());
        rules(p);
    };
    if (!paintKeptPicture(painter, rulesArea, look, drawRules, 500'000, 4)) {
        rules(painter);
    }

    if (!text) {
        painter.restore();
        return;
    }
    const QRectF highlight = highlightRect();
    if (!highlight.isEmpty()) {
        // The border's pen of 1.4 is centred on the highlight's edge. Its corners are put on
        // whole pixels, and its size is the exact difference of two whole numbers, so that the
        // kept picture of each width serves every unit of that width on every row, wherever a
        // scroll has put it.
        const QRectF wanted = highlight.adjusted(-0.7, -0.7, 0.7, 0.7);
        const QPointF at = painter.worldTransform().map(wanted.topLeft());
        const QPointF end = at + QPointF(wanted.width(), wanted.height());
        const QPointF corner(std::round(at.x()), std::round(at.y()));
        const QRectF outer(
            wanted.topLeft() + (corner - at),
            QSizeF(std::round(end.x()) - corner.x(), std::round(end.y()) - corner.y()));
        paintRoundedFrame(painter, outer, 4.7, highlightFill, highlightBorder, 1.4,
                          FrameReuse::keepPicture);
    }

    // Only the units that meet the repainted part are drawn; glyphs may overhang their box.
    const double reach = lineHeight;
    const auto shown = [&](int i) {
        return !visible || (text->unitRight(i) + reach >= visible->left() &&
                            text->unitLeft(i) - reach <= visible->right());
    };
    // The layout put the baseline at the ascent; move it onto the third line.
    const QPointF origin(0, 2 * s + 0.5 - text->ascent());
    for (int i = 0; i < text->unitCount(); ++i) {
        const QList<QGlyphRun>& runs = text->glyphs(i);
        if (runs.isEmpty() || !shown(i))
            continue;
        painter.setPen(i < int(unitColors.size()) ? unitColors[size_t(i)] : QColor(Qt::black));
        for (const QGlyphRun& run : runs)
            painter.drawGlyphRun(origin, run);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (const int i : spaces) {
        if (i < 0 || i >= text->unitCount() || !shown(i))
            continue;
        const double cx = (text->unitLeft(i) + text->unitRight(i)) / 2;
        painter.drawEllipse(QPointF(cx, 1.45 * s), 1.4, 1.4);
    }
    painter.restore();
}

} // namespace keyquill
