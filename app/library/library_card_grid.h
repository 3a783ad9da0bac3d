#pragma once

#include "ui/grid_metrics.h"

#include <QWidget>

namespace keyquill {

// A grid of painted cards in the columns of GridMetrics, rows of one height. Only the cards inside
// the exposed area are painted, so a long list costs nothing until it scrolls into view; a change
// of the list is a new count and a repaint, never new widgets.
class LibraryCardGrid : public QWidget {
public:
    LibraryCardGrid(double minTileWidth, double spacing, int maxColumns, QWidget* parent = nullptr);

    int tileCount() const { return count(); }
    int columns() const;
    // The card body of a tile, in this widget's coordinates.
    QRect tileRect(int index) const;
    // The tile under a point, or -1.
    int tileAt(QPoint pos) const;
    int hoveredTile() const { return hovered_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    virtual int count() const = 0;
    virtual double tileHeight() const = 0;
    virtual void paintTile(QPainter& painter, int index, const QRectF& body, bool hovered) = 0;
    // A click on a tile; `pos` is relative to the card body.
    virtual void activateTile(int index, QPoint pos) = 0;
    virtual QString toolTipAt(int, QPoint) const { return {}; }

    // Call after the count or the tile height changed.
    void contentChanged();
    // The pointer position inside the hovered tile (for hover spots such as a menu button).
    QPoint hoverPos() const { return hoverPos_; }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    GridMetrics metrics() const { return {minTileWidth_, spacing_, maxColumns_}; }
    int rowsFor(int columns) const;
    QMargins padding() const;
    void setHovered(int index, QPoint pos);

    double minTileWidth_, spacing_;
    int maxColumns_;
    int hovered_ = -1;
    int pressed_ = -1;
    QPoint hoverPos_;
};

} // namespace keyquill
