/*
 * Turns values into charts in two steps: free functions work out positions, labels and scale for a
 * given size, and the widgets' paint handlers draw the result. The setters just store data and ask
 * for a repaint; the geometry is computed afresh in each paint, so it follows both new data and a
 * resize. Positions are relative to the contents rectangle, which is why the painters translate to
 * its corner first. Geometry that is not marked as drawn has empty lists, so the painters must
 * return before using them.
 */
#include "stats/charts.h"

#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/format.h"
#include "theme/text_styles.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

// Labels are whole numbers, halves rounded away from zero.
QColor gridColor() {
    return scaleAlpha(activePalette().border, 0.6);
}
QColor labelColor() {
    return activePalette().textFaint;
}

// Chart text is a fixed small size: the charts keep their proportions at every interface scale.
const QFont& chartFont() {
    static const QFont font = fontAtPixelSize(
        {QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"),
         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Segoe UI"), QStringLiteral("Arial")},
        10.35);
    return font;
}

enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom };

// Writes `text` placed at `at`: its right edge, its horizontal centre or its left edge on the
// point, and its top, its vertical centre or its bottom on it.
void drawText(QPainter& p, const QString& text, QPointF at, HAlign h, VAlign v) {
    const QFontMetricsF fm(chartFont());
    const double w = fm.horizontalAdvance(text), height = fm.height();
    const double x = h == HAlign::left ? at.x() : h == HAlign::center ? at.x() - w / 2 : at.x() - w;
    const double y = v == VAlign::top      ? at.y()
                     : v == VAlign::center ? at.y() - height / 2
                                           : at.y() - height;
    p.setFont(chartFont());
    p.setPen(labelColor());
    p.drawText(QRectF(x, y, w + 1, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
               text);
}

// A one-pixel horizontal rule whose top sits on a device pixel, so it stays sharp at any
// pixel ratio (the device transform carries the ratio, also when rendering into an image).
void drawGridLine(QPainter& p, double left, double right, double y) {
    const QTransform& t = p.deviceTransform();
    const double scale = t.m22() > 0 ? t.m22() : 1.0;
    // Rounds in device pixels and maps back. At ratio 2 with no offset, y = 50.3 gives a top of
    // 49.8, device 99.6, rounded to 100, so the rule starts at 50. The mapping back undoes scale
    // and translation but not rotation.
    const double deviceTop = std::round(t.map(QPointF(left, y - 0.5)).y());
    const double top = (deviceTop - t.dy()) / scale;
    p.fillRect(QRectF(left, top, right - left, 1), gridColor());
}

} // namespace

QString chartDateLabel(const DateTime& date) {
    const qint64 micros = date.microsSinceEpoch();
    // Integer division cuts toward zero, so times before the epoch need one more step down: -1500
    // microseconds gives -1, then -2 milliseconds.
    const qint64 ms = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date();
    return QString::number(day.month()) + u'/' + QString::number(day.day());
}

TrendGeometry trendGeometry(const std::vector<TrendPoint>& points, std::optional<double> maxY,
                            QSizeF size) {
    TrendGeometry g;
    const auto n = static_cast<qsizetype>(points.size());
    if (n == 0)
        return g;
    const double left = 38, top = 8, right = size.width() - 6, bottom = size.height() - 22;
    if (right - left <= 10 || bottom - top <= 10)
        return g;
    g.drawn = true;
    g.plot = QRectF(QPointF(left, top), QPointF(right, bottom));

    if (maxY) {
        // A given maximum fixes the scale, and larger values are drawn at the top edge. Otherwise
        // the largest value gets 10% headroom, with a floor of 1 so that a series of zeros still
        // has a scale.
        g.top = *maxY;
    } else {
        double largest = points.front().value;
        for (const TrendPoint& p : points)
            largest = std::max(largest, p.value);
        g.top = std::max(largest * 1.1, 1.0);
    }
    // Keeps the division in yOf defined when the given maximum is 0.
    const double span = std::max(g.top, 0.0001);
    const auto yOf = [&](double v) {
        return bottom - std::clamp(v / span, 0.0, 1.0) * (bottom - top);
    };

    for (int i = 0; i < 4; ++i) {
        const double value = i * g.top / 3;
        g.grid.push_back({yOf(value), formatRounded(value)});
    }
    g.points.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        // Points are spaced by index, not by date: five points across 38 to 314 land at 38, 107,
        // 176, 245 and 314. A single point goes to the middle, as n - 1 would be a division by
        // zero.
        const double x =
            n == 1 ? (left + right) / 2 : left + (right - left) * double(i) / double(n - 1);
        g.points.emplace_back(x, yOf(points[size_t(i)].value));
    }
    g.dotRadius = n <= 12 ? 3 : 1.8;
    // First, middle and last: 0, 2, 4 for five points. With two points that rule would name index
    // 1 twice, so short series label each point once.
    if (n > 2)
        g.dateLabelIndices = {0, int(n / 2), int(n - 1)};
    else
        for (int i = 0; i < n; ++i)
            g.dateLabelIndices.push_back(i);
    for (int i : g.dateLabelIndices)
        g.dateLabels.push_back(chartDateLabel(points[size_t(i)].date));
    return g;
}

BarGeometry barGeometry(const std::vector<ModeBarEntry>& entries, QSizeF size) {
    BarGeometry g;
    const auto n = static_cast<qsizetype>(entries.size());
    if (n == 0)
        return g;
    const double left = 34, right = size.width() - 8, top = 14, bottom = size.height() - 22;
    if (right - left <= 10 || bottom - top <= 10)
        return g;
    g.drawn = true;
    g.plot = QRectF(QPointF(left, top), QPointF(right, bottom));

    double largest = entries.front().value;
    for (const ModeBarEntry& e : entries)
        largest = std::max(largest, e.value);
    // The 15% headroom leaves room for the value above the tallest bar: a largest value of 100
    // gives a top of 115. The floor of 1 keeps the division below defined when the values are all
    // 0.
    g.top = std::max(largest * 1.15, 1.0);

    for (int i = 0; i < 3; ++i)
        g.grid.push_back({bottom - i * (bottom - top) / 2, formatRounded(g.top * i / 2)});

    const double slot = (right - left) / double(n);
    // Bars fill half their slot up to 52 pixels. In a plot 278 wide, four bars get slots of 69.5
    // and are 34.75 wide; two would get 69.5 and are capped.
    const double barWidth = std::min(0.5 * slot, 52.0);
    for (qsizetype i = 0; i < n; ++i) {
        const ModeBarEntry& e = entries[size_t(i)];
        BarGeometry::Bar bar;
        bar.centerX = left + (double(i) + 0.5) * slot;
        // A negative value is clamped to a bar of no height, and it gets no value label either.
        const double h = std::clamp(e.value / g.top, 0.0, 1.0) * (bottom - top);
        bar.rect = QRectF(QPointF(bar.centerX - barWidth / 2, bottom - h),
                          QPointF(bar.centerX + barWidth / 2, bottom));
        if (e.value > 0)
            bar.valueLabel = formatRounded(e.value);
        bar.label = e.label;
        bar.color = e.color;
        g.bars.push_back(std::move(bar));
    }
    return g;
}

// --- TrendChart ---

TrendChart::TrendChart(ColorSource color, std::optional<double> maxY, QWidget* parent)
    : QWidget(parent)
    , color_(std::move(color))
    , maxY_(maxY) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TrendChart::setPoints(std::vector<TrendPoint> points) {
    points_ = std::move(points);
    update();
}

void TrendChart::paintEvent(QPaintEvent*) {
    const TrendGeometry g = trendGeometry(points_, maxY_, contentsRect().size());
    if (!g.drawn)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(contentsRect().topLeft());
    // An empty colour source falls back to the accent colour.
    const QColor color = color_ ? color_() : AppColors::accent();

    for (const ChartGridLine& line : g.grid) {
        drawGridLine(p, g.plot.left(), g.plot.right(), line.y);
        drawText(p, line.label, QPointF(32, line.y), HAlign::right, VAlign::center);
    }

    // Drawn geometry has at least one point, so front() is valid. With a single point the path has
    // no segment, and its dot is what shows.
    QPainterPath linePath(g.points.front());
    for (size_t i = 1; i < g.points.size(); ++i)
        linePath.lineTo(g.points[i]);
    // The line is copied, then led down to the baseline and back to close the shaded shape.
    // Filling it before the stroke and the dots keeps those on top.
    QPainterPath area = linePath;
    area.lineTo(g.points.back().x(), g.plot.bottom());
    area.lineTo(g.points.front().x(), g.plot.bottom());
    area.closeSubpath();
    QLinearGradient shade(g.plot.center().x(), g.plot.top(), g.plot.center().x(), g.plot.bottom());
    shade.setColorAt(0, scaleAlpha(color, 0.24));
    shade.setColorAt(1, scaleAlpha(color, 0.01));
    p.fillPath(area, shade);

    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(linePath, pen);

    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QPointF& point : g.points)
        p.drawEllipse(point, g.dotRadius, g.dotRadius);

    // The label texts run parallel to the indices, so k selects the text while the index it holds
    // selects the point.
    for (size_t k = 0; k < g.dateLabelIndices.size(); ++k) {
        const double x = g.points[size_t(g.dateLabelIndices[k])].x();
        drawText(p, g.dateLabels[k], QPointF(x, g.plot.bottom() + 6), HAlign::center, VAlign::top);
    }
}

// --- ModeBarChart ---

ModeBarChart::ModeBarChart(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ModeBarChart::setEntries(std::vector<ModeBarEntry> entries) {
    entries_ = std::move(entries);
    update();
}

void ModeBarChart::paintEvent(QPaintEvent*) {
    const BarGeometry g = barGeometry(entries_, contentsRect().size());
    if (!g.drawn)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(contentsRect().topLeft());
    for (const ChartGridLine& line : g.grid) {
        drawGridLine(p, g.plot.left(), g.plot.right(), line.y);
        drawText(p, line.label, QPointF(28, line.y), HAlign::right, VAlign::center);
    }
    for (const BarGeometry::Bar& bar : g.bars) {
        if (bar.rect.height() > 0) {
            // Corners never round by more than half the bar, so short bars stay bars.
            const double r = std::min({6.0, bar.rect.width() / 2, bar.rect.height() / 2});
            p.setPen(Qt::NoPen);
            p.setBrush(bar.color);
            p.drawRoundedRect(bar.rect, r, r);
        }
        // Outside the height check, as the label depends on the value alone; its bottom sits 4
        // pixels above the bar.
        if (!bar.valueLabel.isEmpty())
            drawText(p, bar.valueLabel, QPointF(bar.centerX, bar.rect.top() - 4), HAlign::center,
                     VAlign::bottom);
        drawText(p, bar.label, QPointF(bar.centerX, g.plot.bottom() + 6), HAlign::center,
                 VAlign::top);
    }
}

} // namespace keyquill
