/*
 * Checks the two statistics charts in two stages: first the plain geometry computed from points, a
 * limit and a size, then the pixels the widgets paint from it. The small builders below turn lists
 * of numbers into chart input, and the image helpers decide whether a region holds anything but
 * white. The pixel tests reuse positions proved by the geometry tests, such as a plot from x = 38
 * to 394, so a changed margin has to be followed through both. Dates are built and read in local
 * time, which is why the time zone is set before any chart test runs.
 */
#include "stats/charts.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace keyquill;

namespace {

// A test column holds a plain double, so a missing upper limit needs a value of its own. maxOf
// turns exactly this number back into nullopt, so no row can use -1 as a real limit.
constexpr double noMax = -1;

// Value i lands at 10:00 local time, i days after 1 March 2024, so the points are in date order
// and {5, 7} gives 1 and 2 March. QDateTime counts milliseconds, hence the factor 1000 for
// fromMicros.
std::vector<TrendPoint> trend(const QList<double>& values) {
    std::vector<TrendPoint> points;
    const QDateTime first(QDate(2024, 3, 1), QTime(10, 0));
    for (qsizetype i = 0; i < values.size(); ++i)
        points.push_back(
            {DateTime::fromMicros(first.addDays(i).toMSecsSinceEpoch() * 1000), values[i]});
    return points;
}

std::optional<double> maxOf(double v) {
    return v == noMax ? std::nullopt : std::optional<double>(v);
}

// Keeps the order of the grid, which starts at the bottom line, so expected lists read from 0
// upwards.
QStringList labels(const std::vector<ChartGridLine>& grid) {
    QStringList out;
    for (const ChartGridLine& line : grid)
        out << line.label;
    return out;
}

// Labels count from 0 and each bar is pure blue, so a pixel inside a bar can be compared exactly.
std::vector<ModeBarEntry> bars(const QList<double>& values) {
    std::vector<ModeBarEntry> out;
    for (qsizetype i = 0; i < values.size(); ++i)
        out.push_back({QStringLiteral("模式%1").arg(i), values[i], QColor(0, 0, 255)});
    return out;
}

// The widget painted on white into an image of the given pixel ratio.
QImage render(QWidget& widget, qreal dpr) {
    // The image is sized in device pixels, while the ratio set next lets the widget go on painting
    // in its own coordinates. pixel() still takes device pixels, which is why the tests multiply
    // their positions by the ratio.
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image, so
    // the white fill stays wherever the chart paints nothing. The blank checks rely on exactly
    // that white.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Both ends of both ranges are included, and nothing is clipped: the caller has to stay inside the
// image.
bool blankRows(const QImage& image, int fromRow, int toRow, int fromX, int toX) {
    for (int y = fromRow; y <= toRow; ++y)
        for (int x = fromX; x <= toX; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

bool hasInk(const QImage& image, QRect deviceRect) {
    // Clipping keeps the loops inside the image. A rectangle wholly outside becomes empty and
    // counts as having no ink. The bounds are inclusive because QRect::right() is left + width -
    // 1.
    deviceRect &= image.rect();
    for (int y = deviceRect.top(); y <= deviceRect.bottom(); ++y)
        for (int x = deviceRect.left(); x <= deviceRect.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name plus _data. QFETCH looks
// columns up by name and type, so a column and its QFETCH line have to change together.
class TestCharts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The zone comes first because local dates depend on it; tzset makes the C library take up
        // the changed variable.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        installApplicationFont();
        theme_.setAnimated(false);
        theme_.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
    }

    void trendScale_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("maxY");
        QTest::addColumn<double>("top");
        QTest::addColumn<QStringList>("gridLabels");
        QTest::newRow("all zero, own scale")
            << QList<double>{0, 0, 0} << noMax << 1.0 << QStringList{"0", "0", "1", "1"};
        // Ten per cent above 0.5 would be 0.55, so this row shows the lower bound of 1. The lines
        // then stand for 0, 0.33, 0.67 and 1, which round to 0, 0, 1 and 1.
        QTest::newRow("small values keep a top of 1")
            << QList<double>{0.5} << noMax << 1.0 << QStringList{"0", "0", "1", "1"};
        // The largest value counts, not the last: 200 * 1.1 = 220, and the thirds 73.3 and 146.7
        // round to 73 and 147.
        QTest::newRow("own scale is 10 % above the largest")
            << QList<double>{100, 200, 150} << noMax << 220.0
            << QStringList{"0", "73", "147", "220"};
        // A given limit is taken as it is, even though 120 lies above it.
        QTest::newRow("fixed top of 100")
            << QList<double>{50, 120} << 100.0 << 100.0 << QStringList{"0", "33", "67", "100"};
        // The thirds of 4.5 are 1.5 and 3, so both 1.5 and 4.5 have to round up, to 2 and 5.
        QTest::newRow("halves round away from zero")
            << QList<double>{1} << 4.5 << 4.5 << QStringList{"0", "2", "3", "5"};
        QTest::newRow("negative values still scale to 1")
            << QList<double>{-5, -1} << noMax << 1.0 << QStringList{"0", "0", "1", "1"};
    }
    void trendScale() {
        QFETCH(QList<double>, values);
        QFETCH(double, maxY);
        QFETCH(double, top);
        QFETCH(QStringList, gridLabels);
        const TrendGeometry g = trendGeometry(trend(values), maxOf(maxY), QSizeF(400, 180));
        QVERIFY(g.drawn);
        // A 400 by 180 canvas loses 38 on the left, 6 on the right, 8 at the top and 22 at the
        // bottom, leaving a plot of 356 by 150.
        QCOMPARE(g.plot, QRectF(QPointF(38, 8), QPointF(394, 158)));
        QCOMPARE(g.top, top);
        QCOMPARE(labels(g.grid), gridLabels);
        // Grid lines run from the bottom (0) up to the top value, evenly.
        QCOMPARE(g.grid.front().y, 158.0);
        QCOMPARE(g.grid.back().y, 8.0);
        // One third of the way up: 158 - 150 / 3 = 108.
        QCOMPARE(g.grid[1].y, 108.0);
    }

    // The labelled points are the first, the one at count / 2 and the last, without repeats: 2
    // points give 0 and 1, not 0, 1, 1. Dots shrink from 3 to 1.8 once there are more than 12
    // points, so 12 and 13 sit on either side of the change.
    void trendPoints_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("labelled");
        QTest::addColumn<double>("dotRadius");
        QTest::newRow("1 point") << 1 << QList<int>{0} << 3.0;
        QTest::newRow("2 points") << 2 << QList<int>{0, 1} << 3.0;
        QTest::newRow("3 points") << 3 << QList<int>{0, 1, 2} << 3.0;
        QTest::newRow("4 points") << 4 << QList<int>{0, 2, 3} << 3.0;
        QTest::newRow("12 points") << 12 << QList<int>{0, 6, 11} << 3.0;
        QTest::newRow("13 points") << 13 << QList<int>{0, 6, 12} << 1.8;
        QTest::newRow("20 points") << 20 << QList<int>{0, 10, 19} << 1.8;
    }
    void trendPoints() {
        QFETCH(int, count);
        QFETCH(QList<int>, labelled);
        QFETCH(double, dotRadius);
        QList<double> values;
        for (int i = 0; i < count; ++i)
            values << 10.0 * (i + 1);
        const TrendGeometry g = trendGeometry(trend(values), std::nullopt, QSizeF(400, 180));
        QCOMPARE(int(g.points.size()), count);
        QCOMPARE(QList<int>(g.dateLabelIndices.begin(), g.dateLabelIndices.end()), labelled);
        QCOMPARE(g.dotRadius, dotRadius);
        if (count == 1) {
            QCOMPARE(g.points[0].x(), 216.0); // centre of the plot area
        } else {
            QCOMPARE(g.points.front().x(), 38.0);
            QCOMPARE(g.points.back().x(), 394.0);
            // The points divide the width into count - 1 equal gaps: with 3 points the second lies
            // at 38 + 178 = 216.
            QCOMPARE(g.points[1].x(), 38 + 356.0 / (count - 1));
        }
        // Dates of consecutive days from 1 March, local time, without leading zeros.
        for (size_t k = 0; k < g.dateLabelIndices.size(); ++k)
            QCOMPARE(g.dateLabels[k], QStringLiteral("3/%1").arg(g.dateLabelIndices[k] + 1));
    }

    void trendValuesAreClampedToThePlot() {
        // With a top of 100 the value 50 sits at 158 - 75 = 83. The values 120 and -10 would fall
        // outside the plot without the clamp.
        const TrendGeometry g = trendGeometry(trend({120, 50, 0, -10}), 100.0, QSizeF(400, 180));
        QCOMPARE(g.points[0].y(), 8.0);   // above the top: at the top edge
        QCOMPARE(g.points[1].y(), 83.0);  // halfway
        QCOMPARE(g.points[2].y(), 158.0); // bottom
        QCOMPARE(g.points[3].y(), 158.0); // below 0: at the bottom
    }

    // A plot has to be more than 10 wide and more than 10 high. The trend margins take 44 across
    // and 30 down, the bar margins 42 and 36, so a width of 53 leaves 11 for the bars but only 9
    // for the trend.
    void nothingDrawnWithoutRoom_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("trendDrawn");
        QTest::addColumn<bool>("barDrawn");
        QTest::newRow("40 wide") << QSizeF(40, 180) << false << false;
        QTest::newRow("bar plot 10 wide") << QSizeF(52, 180) << false << false;
        QTest::newRow("bar plot 11 wide") << QSizeF(53, 180) << false << true;
        QTest::newRow("trend plot 10 wide") << QSizeF(54, 180) << false << true;
        QTest::newRow("trend plot 11 wide") << QSizeF(55, 180) << true << true;
        QTest::newRow("trend plot 10 high") << QSizeF(400, 40) << false << false;
        QTest::newRow("bar plot 10 high") << QSizeF(400, 46) << true << false;
        QTest::newRow("bar plot 11 high") << QSizeF(400, 47) << true << true;
    }
    void nothingDrawnWithoutRoom() {
        QFETCH(QSizeF, size);
        QFETCH(bool, trendDrawn);
        QFETCH(bool, barDrawn);
        QCOMPARE(trendGeometry(trend({1, 2}), std::nullopt, size).drawn, trendDrawn);
        QCOMPARE(barGeometry(bars({1, 2}), size).drawn, barDrawn);
    }

    void noDataDrawsNothing() {
        // The canvas is large enough here, so the empty input alone decides.
        QVERIFY(!trendGeometry({}, 100.0, QSizeF(400, 180)).drawn);
        QVERIFY(!barGeometry({}, QSizeF(400, 180)).drawn);
    }

    void dateLabelsUseLocalDays() {
        // 20:30 UTC on 31 December is already 1 January in Shanghai.
        const qint64 utc =
            QDateTime(QDate(2024, 12, 31), QTime(20, 30), QTimeZone::utc()).toMSecsSinceEpoch() *
            1000;
        QCOMPARE(chartDateLabel(DateTime::fromMicros(utc, true)), QStringLiteral("1/1"));
        // The same instant without the flag and with 123 microseconds added has to give the same
        // day.
        QCOMPARE(chartDateLabel(DateTime::fromMicros(utc + 123)), QStringLiteral("1/1"));
        // The last millisecond value of 5 October plus 999 microseconds: rounding up to a later
        // day would show here as 10/6 only if the label rounded coarsely, so the day must come
        // from the time as it stands.
        const qint64 local =
            QDateTime(QDate(2024, 10, 5), QTime(23, 59, 59)).toMSecsSinceEpoch() * 1000 + 999;
        QCOMPARE(chartDateLabel(DateTime::fromMicros(local)), QStringLiteral("10/5"));
    }

    // Bars leave 15 % of headroom instead of 10 %, and have three grid lines at 0, half and top.
    // For 88.6 the top is 101.89, and its half, 50.945, is written as 51.
    void barScale_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("top");
        QTest::addColumn<QStringList>("gridLabels");
        QTest::addColumn<QStringList>("valueLabels");
        QTest::newRow("all empty") << QList<double>{0, 0, 0, 0, 0} << 1.0
                                   << QStringList{"0", "1", "1"} << QStringList{"", "", "", "", ""};
        QTest::newRow("one mode practised")
            << QList<double>{0, 0, 0, 88.6, 0} << 101.89 << QStringList{"0", "51", "102"}
            << QStringList{"", "", "", "89", ""};
        // The 0.4 is labelled "0" while a true zero gets an empty label: the choice depends on the
        // value before rounding.
        QTest::newRow("several") << QList<double>{200, 50, 0.4, 0, 0} << 230.0
                                 << QStringList{"0", "115", "230"}
                                 << QStringList{"200", "50", "0", "", ""};
    }
    void barScale() {
        QFETCH(QList<double>, values);
        QFETCH(double, top);
        QFETCH(QStringList, gridLabels);
        QFETCH(QStringList, valueLabels);
        const BarGeometry g = barGeometry(bars(values), QSizeF(600, 180));
        QVERIFY(g.drawn);
        QCOMPARE(g.plot, QRectF(QPointF(34, 14), QPointF(592, 158)));
        QCOMPARE(g.top, top);
        QCOMPARE(labels(g.grid), gridLabels);
        QCOMPARE(g.grid[1].y, 86.0);
        QStringList shown;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const BarGeometry::Bar& bar = g.bars[size_t(i)];
            shown << bar.valueLabel;
            QCOMPARE(bar.label, QStringLiteral("模式%1").arg(i));
            QCOMPARE(bar.rect.bottom(), 158.0);
            // The plot is 144 high, so 50 under a top of 230 gives a bar of about 31.3.
            QCOMPARE(bar.rect.height(), std::clamp(values[i] / top, 0.0, 1.0) * 144);
            // Five bars share a plot width of 558, giving slots of 111.6; each bar is centred in
            // its slot, the first at 89.8.
            QCOMPARE(bar.centerX, 34 + (i + 0.5) * 111.6);
        }
        QCOMPARE(shown, valueLabels);
    }

    void barWidthIsHalfASlotUpTo52() {
        // Half of the 111.6 slot would be 55.8, so the cap of 52 applies.
        QCOMPARE(barGeometry(bars({1, 2, 3, 4, 5}), QSizeF(600, 160)).bars[0].rect.width(), 52.0);
        // The plot is 292 - 42 = 250 wide, each slot 50, and half of that stays under the cap.
        QCOMPARE(barGeometry(bars({1, 2, 3, 4, 5}), QSizeF(292, 160)).bars[0].rect.width(), 25.0);
    }

    // Grid rules land on whole device pixels: one full-strength row at 1×, two at 2×, nothing
    // smeared into the rows around them. Labels sit right-aligned left of x = 32.
    void trendPaintsSharply_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1x") << qreal(1);
        QTest::newRow("2x") << qreal(2);
    }
    void trendPaintsSharply() {
        QFETCH(qreal, dpr);
        TrendChart chart(fixedColor(QColor(255, 0, 0)), 100.0);
        chart.resize(400, 180);
        // Two zeros keep the data line on the bottom edge, away from the rule being measured.
        chart.setPoints(trend({0, 0}));
        const QImage image = render(chart, dpr);
        QCOMPARE(image.size(), QSize(int(400 * dpr), int(180 * dpr)));
        const int px = int(dpr);
        // The rule of 33 sits at y = 108 (158 - 150 / 3): covering [107.5, 108.5), snapped.
        const int ruleTop = int(std::round(107.5 * dpr));
        // The rule's first row is 108 at 1x and 215 at 2x. Its colour is read once and compared
        // with the remaining rows, so the test does not depend on the theme's exact shade.
        const QRgb rule = image.pixel(int(200 * dpr), ruleTop);
        QVERIFY(rule != qRgb(255, 255, 255));
        for (int k = 0; k < px; ++k)
            QCOMPARE(image.pixel(int(200 * dpr), ruleTop + k), rule);
        QVERIFY(blankRows(image, ruleTop - 1, ruleTop - 1, int(100 * dpr), int(300 * dpr)));
        QVERIFY(blankRows(image, ruleTop + px, ruleTop + px, int(100 * dpr), int(300 * dpr)));
        // The label "33" is written left of x = 32 and nothing between 33 and the plot.
        QVERIFY(hasInk(image, QRect(0, int(100 * dpr), int(32 * dpr), int(16 * dpr))));
        QVERIFY(blankRows(image, int(100 * dpr), int(116 * dpr), int(33 * dpr), int(37 * dpr)));
        // Dots at both ends of the line along the bottom, in the line colour.
        QCOMPARE(image.pixel(int(38 * dpr), int(157 * dpr)), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(int(393 * dpr), int(157 * dpr)), qRgb(255, 0, 0));
        // Date labels under the points, nothing below the plot between them.
        QVERIFY(hasInk(image, QRect(int(30 * dpr), int(164 * dpr), int(20 * dpr), int(16 * dpr))));
        QVERIFY(blankRows(image, int(164 * dpr), int(179 * dpr), int(100 * dpr), int(340 * dpr)));
    }

    void trendShadesUnderTheLine() {
        TrendChart chart(fixedColor(QColor(255, 0, 0)), 100.0);
        chart.resize(400, 180);
        // Both values equal the limit, so the line runs along the top edge and the shading fills
        // the whole plot.
        chart.setPoints(trend({100, 100}));
        const QImage image = render(chart, 2);
        // Just under the line the area is the line colour at about 24 %; near the bottom at ~1 %.
        const QColor high = image.pixelColor(400, 40);
        // At 2x these samples are y = 20 and y = 150 in chart coordinates, clear of the rules at
        // 8, 58, 108 and 158.
        const QColor low = image.pixelColor(400, 300);
        QVERIFY2(high.green() < 220 && high.green() > 170,
                 qPrintable(QString::number(high.green())));
        // Red over white lowers only green and blue: 24 % leaves green near 194 and 1 % near 252,
        // while red stays at 255.
        QVERIFY2(low.green() > 245, qPrintable(QString::number(low.green())));
        QCOMPARE(high.red(), 255);
    }

    void barsPaintOnlyPositiveValues() {
        ModeBarChart chart;
        chart.resize(600, 180);
        // The top is 115, so the first bar is about 125 high and begins near y = 32.8; the second
        // slot is centred at x = 201.4.
        chart.setEntries(bars({100, 0, 0, 0, 0}));
        const QImage image = render(chart, 2);
        // The bar of 100 fills its slot's centre up to 100 / 115 of the plot.
        QCOMPARE(image.pixel(int(89.8 * 2), int(100 * 2)), qRgb(0, 0, 255));
        // Its value label sits above it; the empty bar has neither a bar nor a label.
        QVERIFY(hasInk(image, QRect(int(75 * 2), int(20 * 2), int(30 * 2), int(12 * 2))));
        // (Between the grid rules at 14, 86 and 158.)
        QVERIFY(!hasInk(image, QRect(int(180 * 2), int(16 * 2), int(40 * 2), int(68 * 2))));
        QVERIFY(!hasInk(image, QRect(int(180 * 2), int(88 * 2), int(40 * 2), int(68 * 2))));
        // ... but its category label is still written below the plot.
        QVERIFY(hasInk(image, QRect(int(180 * 2), int(164 * 2), int(40 * 2), int(16 * 2))));
    }

    // A width of 40 is less than the margins alone, so grid and labels have to be left out
    // together with the data.
    void narrowCanvasPaintsNothing() {
        TrendChart trendChart(fixedColor(QColor(255, 0, 0)));
        trendChart.resize(40, 180);
        trendChart.setPoints(trend({10, 20, 30}));
        QVERIFY(!hasInk(render(trendChart, 1), QRect(0, 0, 40, 180)));
        ModeBarChart barChart;
        barChart.resize(40, 180);
        barChart.setEntries(bars({10, 20}));
        QVERIFY(!hasInk(render(barChart, 1), QRect(0, 0, 40, 180)));
    }

private:
    AppTheme theme_;
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
