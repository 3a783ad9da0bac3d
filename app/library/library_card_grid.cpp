/*
 * Lays out equal tiles in as many columns as the width allows, paints them and turns mouse events
 * into hover, activation and tool tips. No rectangles are stored: tileRect() and tileAt() both
 * work from the current width, one being the inverse of the other, so they must use the same
 * padding, spacing and tile size. Call contentChanged() whenever the number or order of tiles
 * changes, because the hovered and pressed tiles are kept as indices.
 */
#include "library/library_card_grid.h"

#include "ui/components.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace keyquill {

LibraryCardGrid::LibraryCardGrid(double minTileWidth, double spacing, int maxColumns,
                                 QWidget* parent)
    : QWidget(parent)
    , minTileWidth_(minTileWidth)
    , spacing_(spacing)
    , maxColumns_(maxColumns) {
    // Without tracking, move events arrive only while a button is held, and hovering would not be
    // noticed.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QMargins LibraryCardGrid::padding() const {
    // The cards' shadows need room inside the widget.
    return cardShadowMargins();
}

int LibraryCardGrid::columns() const {
    const QMargins m = padding();
    return metrics().columns(width() - m.left() - m.right());
}

// Division rounded up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, and no tiles give 0.
// `columns` must be at least 1.
int LibraryCardGrid::rowsFor(int columns) const {
    return (count() + columns - 1) / columns;
}

int LibraryCardGrid::heightForWidth(int width) const {
    const QMargins m = padding();
    const int cols = metrics().columns(width - m.left() - m.right());
    const int rows = rowsFor(cols);
    // Without tiles the padding goes too, and the formula below would count a gap of -1 rows.
    if (rows == 0)
        return 0;
    return int(std::ceil(rows * tileHeight() + (rows - 1) * spacing_)) + m.top() + m.bottom();
}

QSize LibraryCardGrid::sizeHint() const {
    // Starts from the present width so that the height fits it, but asks for room for at least one
    // tile.
    const int w = std::max(width(), int(minTileWidth_) + padding().left() + padding().right());
    return {w, heightForWidth(w)};
}

QSize LibraryCardGrid::minimumSizeHint() const {
    return {int(minTileWidth_ / 2), 0};
}

QRect LibraryCardGrid::tileRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    const QMargins m = padding();
    const double inner = width() - m.left() - m.right();
    const int cols = metrics().columns(inner);
    const double w = metrics().tileWidth(inner, cols);
    const double h = tileHeight();
    const int row = index / cols, col = index % cols;
    const double x = m.left() + col * (w + spacing_);
    const double y = m.top() + row * (h + spacing_);
    // Rounded outward to whole pixels, then one pixel less at the right and bottom: a tile from
    // 10.5 to 110.8 covers 10 to 111 and ends up 100 wide.
    return QRectF(x, y, w, h).toAlignedRect().adjusted(0, 0, -1, -1);
}

int LibraryCardGrid::tileAt(QPoint pos) const {
    const QMargins m = padding();
    const double inner = width() - m.left() - m.right();
    const int cols = metrics().columns(inner);
    const double w = metrics().tileWidth(inner, cols), h = tileHeight();
    const double x = pos.x() - m.left(), y = pos.y() - m.top();
    // Checked first, because int() cuts towards zero and would put a point just left of the grid
    // into column 0.
    if (x < 0 || y < 0)
        return -1;
    const int col = int(x / (w + spacing_)), row = int(y / (h + spacing_));
    // Points in a gap belong to no tile. With tiles 100 wide and a spacing of 10, x = 215 falls in
    // column 1, but 215 - 110 = 105 is past its edge.
    if (col >= cols || x - col * (w + spacing_) > w || y - row * (h + spacing_) > h)
        return -1;
    const int index = row * cols + col;
    return index < count() ? index : -1;
}

void LibraryCardGrid::contentChanged() {
    if (hovered_ >= count())
        hovered_ = -1;
    // The index may now stand for another item, so a press begun before the change must not
    // activate it on release.
    pressed_ = -1;
    updateGeometry();
    update();
}

void LibraryCardGrid::paintEvent(QPaintEvent* event) {
    const int n = count();
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QMargins m = padding();
    const double inner = width() - m.left() - m.right();
    const int cols = metrics().columns(inner);
    const double h = tileHeight();
    // Only the rows that meet the exposed area (plus one for the shadows reaching into it).
    const QRect exposed = event->rect();
    // With 110 from row to row and the area starting at 120, this is floor(96 / 110) = 0: row 0 is
    // painted again, as its shadow may reach down.
    const int firstRow =
        std::max(0, int(std::floor((exposed.top() - m.top() - 24) / (h + spacing_))));
    const int lastRow =
        std::min(rowsFor(cols) - 1, int((exposed.bottom() - m.top()) / (h + spacing_)));
    // The last row may be partly filled: 10 tiles in 4 columns stop at index 9, not 11.
    const int first = firstRow * cols, last = std::min(n - 1, (lastRow + 1) * cols - 1);
    for (int i = first; i <= last; ++i) {
        p.save();
        paintTile(p, i, QRectF(tileRect(i)), i == hovered_);
        p.restore();
    }
}

// hoverPos_ is relative to the tile's corner. The tile is repainted even if the index stays the
// same, since the pointer has moved within it.
void LibraryCardGrid::setHovered(int index, QPoint pos) {
    const int old = hovered_;
    hovered_ = index;
    hoverPos_ = index >= 0 ? pos - tileRect(index).topLeft() : QPoint();
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The shadow of a hovered card reaches beyond its body.
    const QMargins reach(20, 20, 20, 28);
    if (old >= 0)
        update(tileRect(old).marginsAdded(reach));
    if (index >= 0)
        update(tileRect(index).marginsAdded(reach));
}

void LibraryCardGrid::mouseMoveEvent(QMouseEvent* event) {
    setHovered(tileAt(event->position().toPoint()), event->position().toPoint());
}

void LibraryCardGrid::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(-1, {});
}

void LibraryCardGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = tileAt(event->position().toPoint());
}

void LibraryCardGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int index = tileAt(pos);
    // A press and a release that both hit a gap are equal too, at -1, so the index is checked as
    // well. Sliding off the tile before letting go cancels the click.
    const bool same = index >= 0 && index == pressed_;
    pressed_ = -1;
    if (same)
        activateTile(index, pos - tileRect(index).topLeft()); // may delete this widget
}

bool LibraryCardGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tileAt(help->pos());
        const QString tip =
            index >= 0 ? toolTipAt(index, help->pos() - tileRect(index).topLeft()) : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace keyquill
