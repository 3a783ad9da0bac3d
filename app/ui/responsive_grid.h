#pragma once

#include "ui/grid_metrics.h"

#include <QMargins>
#include <QWidget>

namespace keyquill {

// Lays its children out in equal columns (GridMetrics): as many tiles of at least
// `minTileWidth` as fit the width, at most `maxColumns`, with `spacing` between columns and rows.
// Each row is as high as its tallest child needs; the grid's height follows its width.
class ResponsiveGrid final : public QWidget {
public:
    ResponsiveGrid(double minTileWidth, int spacing, int maxColumns, QWidget* parent = nullptr);

    // Room each child keeps around its tile for its shadow: the tiles follow the rule above
    // inside the grid's rect less these margins, and each child covers its tile plus them.
    void setBleed(const QMargins& bleed);

    // Takes the widget into the grid, after the ones already there.
    void addWidget(QWidget* widget);
    // Deletes every child.
    void clear();
    int count() const;
    QWidget* widgetAt(int index) const;

    // The columns for the current width (less the bleed).
    int columnCount() const;

private:
    class Layout;
    Layout* layout_;
};

} // namespace keyquill
