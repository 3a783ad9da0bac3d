/*
 * Draws the sheet behind the text: page rectangles first, then the rules or cells of the rows that
 * meet the exposed area. Document height y appears at y - s, so the work follows the exposed area
 * and not the length of the text. On grid papers paintRow() strokes one row at the origin, and
 * rowTile() keeps those strokes in a pixmap that paint() can copy for each row. A tile fits only
 * the paper, metrics and palette it was made with.
 */
#include "writing/paper_painter.h"

#include "theme/colors.h"

#include <QPainter>

#include <cmath>

namespace keyquill {

namespace {
constexpr double dash = 3;
constexpr double gap = 2.5;
constexpr double guideWidth = 0.8;
constexpr double guideOpacity = 0.6;

// Lines of 1 pixel sit on pixel centres so that they stay crisp.
constexpr double crisp = 0.5;
} // namespace

WritingPaperPainter::WritingPaperPainter(WritingPaper paper, const PaperMetrics& metrics,
                                         const PaperPalette& palette)
    : paper_(paper)
    , m_(metrics)
    , palette_(palette) {}

// Dashes start every 5.5 along the line and the last is cut at its end: a side of 36 gets seven,
// the last from 33 to 36, while a diagonal of 50.9 ends with a short one from 49.5.
void WritingPaperPainter::appendDashes(const QLineF& line, QList<QLineF>& dashes) {
    const double length = line.length();
    if (length <= 0)
        return;
    // A unit vector, so a line without length must have returned before this division.
    const QPointF step = (line.p2() - line.p1()) / length;
    for (double at = 0; at < length; at += dash + gap)
        dashes.append(
            QLineF(line.p1() + step * at, line.p1() + step * std::min(at + dash, length)));
}

// Both columns are included and the row's top is y = 0; the caller translates the painter to the
// row. Edges and guides are gathered apart because each set has its own pen.
void WritingPaperPainter::paintRow(QPainter& painter, int firstColumn, int lastColumn) const {
    const double c = m_.cell;
    QList<QLineF> edges;
    QList<QLineF> guides;
    const double y0 = 0;
    const double y1 = c;
    // The paper's right edge is its last pixel column: its line is drawn just inside.
    const auto column = [&](double x) { return x < m_.paperWidth ? x + crisp : x - crisp; };
    for (int k = firstColumn; k <= lastColumn; ++k) {
        const double x0 = k * c;
        const double x1 = x0 + c;
        // The bottom edge fills the pixel row just below the cell. Without a row gap that is also
        // the next row's top edge, so the two coincide.
        edges.append({QLineF(x0, y0 + crisp, x1, y0 + crisp),
                      QLineF(x0, y1 + crisp, x1, y1 + crisp),
                      QLineF(column(x0), y0, column(x0), y1 + 1),
                      QLineF(column(x1), y0, column(x1), y1 + 1)});
        if (paper_ == WritingPaper::composition)
            continue;
        const double xm = x0 + c / 2;
        const double ym = y0 + c / 2;
        appendDashes(QLineF(x0, ym, x1, ym), guides);
        appendDashes(QLineF(xm, y0, xm, y1), guides);
        if (paper_ == WritingPaper::mizige) {
            appendDashes(QLineF(x0, y0, x1, y1), guides);
            appendDashes(QLineF(x1, y0, x0, y1), guides);
        }
    }
    painter.setPen(QPen(palette_.line, 1));
    painter.drawLines(edges);
    if (!guides.isEmpty()) {
        QPen pen(withAlpha(palette_.line, palette_.line.alphaF() * guideOpacity), guideWidth);
        // Qt's default square cap would lengthen each dash by half the pen width at both ends and
        // narrow the gaps from 2.5 to 1.7.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(guides);
    }
}

QPixmap WritingPaperPainter::rowTile(double devicePixelRatio) const {
    if (!isGridPaper(paper_))
        return {};
    // One pixel higher than the cell to hold the bottom edge, and allocated in device pixels to
    // stay sharp on scaled screens.
    QPixmap tile(QSize(m_.paperWidth, m_.cell + 1) * devicePixelRatio);
    tile.setDevicePixelRatio(devicePixelRatio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRow(painter, 0, columns - 1);
    return tile;
}

void WritingPaperPainter::paint(QPainter& painter, double s, double h, const QRectF& exposed,
                                const QPixmap* rowTile) const {
    const double w = m_.paperWidth;
    if (w <= 0 || h <= 0)
        return;
    const QRectF area = exposed.intersected(QRectF(0, 0, w, h));
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);

    // Pages.
    const double page = m_.pageHeight;
    // With pages of 900, s = 1000 and an area from 0 to 500, both ends fall in page 1, whose sheet
    // starts at y = -100.
    const auto firstPage = qint64(std::floor((s + area.top()) / page));
    const auto lastPage = qint64(std::floor((s + area.bottom()) / page));
    for (qint64 i = firstPage; i <= lastPage; ++i) {
        const QRectF sheet(0, i * page - s, w, page);
        painter.fillRect(sheet, palette_.paper);
        painter.setPen(QPen(palette_.pageBorder, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sheet.adjusted(crisp, crisp, -crisp, -crisp));
    }
    if (paper_ == WritingPaper::blank) {
        painter.restore();
        return;
    }

    const double p = m_.rowPitch;
    const auto firstRow = qint64(std::floor((s + area.top()) / p));
    const auto lastRow = qint64(std::floor((s + area.bottom()) / p));
    if (paper_ == WritingPaper::letter) {
        QList<QLineF> rules;
        for (qint64 j = firstRow; j <= lastRow; ++j) {
            const double y = (j + 1) * p - s;
            rules.append(QLineF(area.left(), y + crisp, area.right(), y + crisp));
        }
        painter.setPen(QPen(palette_.line, 1));
        painter.drawLines(rules);
        painter.setPen(QPen(palette_.margin, 1.2));
        painter.drawLine(QLineF(marginX, area.top(), marginX, area.bottom()));
        painter.restore();
        return;
    }

    // Grid papers: only the columns inside the exposed area.
    const double c = m_.cell;
    const int firstColumn = std::clamp(int(std::floor(area.left() / c)), 0, columns - 1);
    const int lastColumn = std::clamp(int(std::floor(area.right() / c)), 0, columns - 1);
    // At a fractional offset the tile would be resampled and its lines blurred, so the rows are
    // then stroked directly.
    const bool tiled = rowTile && !rowTile->isNull() && s == std::floor(s);
    const double tileX = firstColumn * c;
    // The extra pixel takes in the right edge of the last column, except at the paper's end, where
    // that edge lies inside: cells of 36 give 109 for columns 3 to 5, but 720 for a full row of
    // 20.
    const double tileWidth = std::min<double>(m_.paperWidth, (lastColumn + 1) * c + 1) - tileX;
    for (qint64 j = firstRow; j <= lastRow; ++j) {
        const double top = j * p + m_.cellInset() - s;
        if (tiled) {
            // The source rectangle counts the pixmap's own pixels, the target logical ones.
            const double ratio = rowTile->devicePixelRatio();
            painter.drawPixmap(QRectF(tileX, top, tileWidth, c + 1), *rowTile,
                               QRectF(tileX * ratio, 0, tileWidth * ratio, (c + 1) * ratio));
            continue;
        }
        painter.save();
        painter.translate(0, top);
        paintRow(painter, firstColumn, lastColumn);
        painter.restore();
    }
    painter.restore();
}

} // namespace keyquill
