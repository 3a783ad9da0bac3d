#pragma once

#include "models/date_time.h"
#include "ui/components.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace keyquill {

// One value of a trend, at the time it was measured.
struct TrendPoint {
    DateTime date;
    double value = 0;
};

// One bar of a bar chart.
struct ModeBarEntry {
    QString label;
    double value = 0;
    QColor color;
};

// A value line of a chart's grid: where it is drawn and the value written beside it.
struct ChartGridLine {
    double y = 0;
    QString label;
};

// Where a trend chart draws everything on a canvas of a given size. `drawn` is false when
// there is nothing to draw (no points, or a plot area too small to hold a line).
struct TrendGeometry {
    bool drawn = false;
    QRectF plot;
    double top = 0;                  // the value at the top edge of the plot area
    std::vector<ChartGridLine> grid; // bottom to top
    std::vector<QPointF> points;
    double dotRadius = 0;
    // Indices of the points that carry a date label below the plot, and their texts.
    std::vector<int> dateLabelIndices;
    std::vector<QString> dateLabels;
};

struct BarGeometry {
    struct Bar {
        double centerX = 0;
        QRectF rect;        // empty height for a value of 0
        QString valueLabel; // empty when the value is not above 0
        QString label;
        QColor color;
    };
    bool drawn = false;
    QRectF plot;
    double top = 0;
    std::vector<ChartGridLine> grid; // bottom to top
    std::vector<Bar> bars;
};

TrendGeometry trendGeometry(const std::vector<TrendPoint>& points, std::optional<double> maxY,
                            QSizeF size);
BarGeometry barGeometry(const std::vector<ModeBarEntry>& entries, QSizeF size);

// "M/D" of the local calendar day of a time stamp, without leading zeros.
QString chartDateLabel(const DateTime& date);

// The charts draw on their contents rectangle; labels at the ends may reach into the
// margins around it (a card's padding), as they are centred on the first and last points.

// A line chart with a shaded area, a value grid and date labels; points run left to right.
class TrendChart final : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(ColorSource color, std::optional<double> maxY = std::nullopt,
                        QWidget* parent = nullptr);

    void setPoints(std::vector<TrendPoint> points);
    const std::vector<TrendPoint>& points() const { return points_; }
    std::optional<double> maxY() const { return maxY_; }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorSource color_;
    std::optional<double> maxY_;
    std::vector<TrendPoint> points_;
};

// A bar chart of one value per category, left to right.
class ModeBarChart final : public QWidget {
    Q_OBJECT
public:
    explicit ModeBarChart(QWidget* parent = nullptr);

    void setEntries(std::vector<ModeBarEntry> entries);
    const std::vector<ModeBarEntry>& entries() const { return entries_; }
    QSize sizeHint() const override { return {320, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ModeBarEntry> entries_;
};

} // namespace keyquill
