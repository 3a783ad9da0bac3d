/*
 * Checks the building blocks of the home page and the pickers one by one: the column arithmetic
 * and placement of the grid, the texts on lesson cards, recent rows and mode cards, and the hover
 * and tap behaviour. Most cases are tables: Qt Test calls the function ending in _data first, then
 * runs the test of the same name once for each row. The widgets are built directly from plain
 * values, without a store or a shell. Only the hover test shows a window; the grid test drives its
 * layout by hand.
 */
#include "home/mode_card.h"
#include "home/recent_row.h"
#include "practice/lesson_card.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "theme/tokens.h"
#include "ui/hoverable.h"
#include "ui/responsive_grid.h"

#include <QLayout>
#include <QTest>

using namespace keyquill;

namespace {
// A fixed-height child for the grid.
class Block final : public QWidget {
public:
    Block(int height, QWidget* parent)
        : QWidget(parent)
        , height_(height) {}
    // The grid test expects tiles 342 wide, so the 50 here must not decide the width; only the
    // height matters.
    QSize sizeHint() const override { return {50, height_}; }

private:
    int height_;
};
} // namespace

class TestHomeCards : public QObject {
    Q_OBJECT
private Q_SLOTS:

    // The rows follow one rule: n columns fit when n × minTile + (n - 1) × spacing is at most the
    // width, with n held between 1 and maxColumns. The tiles then share what the gaps leave.
    void gridColumns_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("minTile");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        // Two tiles need 2 × 320 + 16 = 656, which fits in 700; each gets (700 - 16) / 2 = 342.
        QTest::newRow("two fit") << 700.0 << 320.0 << 16 << 2 << 2 << 342.0;
        QTest::newRow("one fits") << 600.0 << 320.0 << 16 << 2 << 1 << 600.0;
        // Six tiles would fit exactly, 6 × 320 + 5 × 16 = 2000, but the cap of two holds and each
        // grows to (2000 - 16) / 2 = 992.
        QTest::newRow("capped") << 2000.0 << 320.0 << 16 << 2 << 2 << 992.0;
        // The limit itself counts as fitting: 656 gives two columns, not one.
        QTest::newRow("exactly two") << 656.0 << 320.0 << 16 << 2 << 2 << 320.0;
        // There is never less than one column, so the tile shrinks below its minimum instead.
        QTest::newRow("narrower than a tile") << 100.0 << 320.0 << 16 << 2 << 1 << 100.0;
        // Four tiles need 4 × 170 + 3 × 14 = 722; each gets (800 - 42) / 4 = 189.5.
        QTest::newRow("four tiles") << 800.0 << 170.0 << 14 << 4 << 4 << 189.5;
        QTest::newRow("three tiles") << 600.0 << 170.0 << 14 << 4 << 3 << (600.0 - 28) / 3;
    }
    void gridColumns() {
        QFETCH(double, width);
        QFETCH(double, minTile);
        QFETCH(int, spacing);
        QFETCH(int, maxColumns);
        QFETCH(int, columns);
        QFETCH(double, tile);
        const GridMetrics grid{minTile, double(spacing), maxColumns};
        QCOMPARE(grid.columns(width), columns);
        // The expected column count is passed in, so the width formula is checked apart from the
        // count.
        QCOMPARE(grid.tileWidth(width, columns), tile);
    }

    void gridPlacesRowsAsHighAsTheirTallestChild() {
        ResponsiveGrid grid(320, 16, 2);
        // The bleed is room around a tile that belongs to the child but not to the grid's spacing.
        // It takes 4 + 12 = 16 from each child's height, so a child 140 high has a tile of 124.
        grid.setBleed(QMargins(8, 4, 8, 12));
        auto* a = new Block(100, &grid);
        auto* b = new Block(140, &grid);
        auto* c = new Block(80, &grid);
        for (QWidget* w : {a, b, c})
            grid.addWidget(w);
        const int width = 700 + 16; // 700 for the tiles, the rest for the bleed
        // That is 4 + 124 + 16 + 64 + 12 = 220: the first row takes the height of its taller
        // child, and the bleed is added once at the top and once at the bottom.
        QCOMPARE(grid.heightForWidth(width), 4 + (140 - 16) + 16 + (80 - 16) + 12);
        grid.resize(width, grid.heightForWidth(width));
        // The grid is never shown, so its layout is run by hand before any geometry is read.
        grid.layout()->setGeometry(grid.rect());
        QCOMPARE(grid.columnCount(), 2);
        // Each child covers its tile plus the bleed; the tiles follow the rule exactly.
        QCOMPARE(a->geometry().marginsRemoved(QMargins(8, 4, 8, 12)), QRect(8, 4, 342, 124));
        // The second tile starts one tile and one gap further right, 342 + 16 = 358.
        QCOMPARE(b->geometry().marginsRemoved(QMargins(8, 4, 8, 12)), QRect(8 + 358, 4, 342, 124));
        QCOMPARE(c->geometry().marginsRemoved(QMargins(8, 4, 8, 12)),
                 QRect(8, 4 + 124 + 16, 342, 64));

        // A tile area of 600 is below the 656 that two columns need, so the children stack. The
        // second then starts at 4 + 84 + 16 = 104, below the first child's own tile of 100 - 16.
        grid.resize(600 + 16, 400);
        grid.layout()->setGeometry(grid.rect());
        QCOMPARE(grid.columnCount(), 1);
        QCOMPARE(b->geometry().marginsRemoved(QMargins(8, 4, 8, 12)).topLeft(),
                 QPoint(8, 4 + 84 + 16));
    }

    // A preview is the first 46 code units of the text with each line break turned into a space;
    // no ellipsis marks the cut.
    void lessonPreview_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preview");
        const QString s46(46, QLatin1Char('a'));
        QTest::newRow("46 whole") << s46 << s46;
        QTest::newRow("47 cut") << s46 + QLatin1Char('b') << s46;
        // The closing break becomes a space too and is not trimmed.
        QTest::newRow("line breaks")
            << QStringLiteral("asdf\njkl;\n") << QStringLiteral("asdf jkl; ");
        // The break is unit 46, so it is the last one kept and turns into a space; the two letters
        // after it are dropped.
        QTest::newRow("break at the cut") << QString(45, QLatin1Char('x')) + QStringLiteral("\nyz")
                                          << QString(45, QLatin1Char('x')) + QLatin1Char(' ');
        // Code units, not characters: a surrogate pair counts twice.
        const QString faces = QStringLiteral("\U0001F600").repeated(23);
        // 23 pairs make exactly 46 units, so only the letter after them is lost.
        QTest::newRow("surrogates") << faces + QLatin1Char('z') << faces;
    }
    void lessonPreview() {
        QFETCH(QString, text);
        QTEST(LessonCard::previewText(text), "preview");
    }

    // Only 1 and 2 have labels of their own; values on either side, 0 as well as 3, share the
    // third.
    void difficulty_data() {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "挑战";
        QTest::newRow("1") << 1 << "入门";
        QTest::newRow("2") << 2 << "进阶";
        QTest::newRow("3") << 3 << "挑战";
    }
    void difficulty() {
        QFETCH(int, difficulty);
        QTEST(LessonCard::difficultyLabel(difficulty), "label");
    }

    void recentRow_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("accuracy");
        QTest::addColumn<int>("score"); // -1: none
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("accuracyText");
        QTest::addColumn<bool>("green");
        QTest::newRow("practice") << int(PracticeMode::words) << 42.5 << 95.0 << -1 << "43 字/分"
                                  << "95%" << true;
        // The colour follows the exact accuracy, not the printed one: 94.6 prints as 95% but stays
        // orange, while a true 95 is green.
        QTest::newRow("rounded up, still orange")
            << int(PracticeMode::keyboard) << 10.4 << 94.6 << -1 << "10 字/分"
            << "95%" << false;
        // A game shows its score in place of the speed, and 0 when it has none.
        QTest::newRow("game score") << int(PracticeMode::game) << 30.0 << 100.0 << 1200 << "1200 分"
                                    << "100%" << true;
        QTest::newRow("game without score")
            << int(PracticeMode::game) << 30.0 << 80.0 << -1 << "0 分"
            << "80%" << false;
    }
    void recentRow() {
        QFETCH(int, mode);
        QFETCH(double, speed);
        QFETCH(double, accuracy);
        QFETCH(int, score);
        QFETCH(bool, green);
        PracticeRecord r;
        // The table carries the mode as an int, so it is cast back here.
        r.mode = PracticeMode(mode);
        r.speed = speed;
        r.accuracy = accuracy;
        if (score >= 0)
            r.score = score;
        r.lessonTitle = QStringLiteral("基准键位");
        // The time is built in local time, and the detail line is expected to show the same local
        // hour, with the hour padded to two digits.
        r.date = DateTime::fromMicros(
            QDateTime(QDate(2026, 5, 1), QTime(9, 5)).toMSecsSinceEpoch() * 1000);
        RecentRow row(r);
        QTEST(row.resultText(), "result");
        QTEST(row.accuracyText(), "accuracyText");
        QCOMPARE(row.accuracyColor(), green ? AppColors::green() : AppColors::orange());
        QCOMPARE(row.detailText(), practiceModeTitle(r.mode) + QStringLiteral(" · 5月1日 09:05"));
    }

    // A badge takes precedence over the best speed, and a best of 0 without a badge reads as never
    // practised. The speed is rounded: 87.5 gives 88.
    void modeCardStatus_data() {
        QTest::addColumn<double>("best");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("status");
        QTest::newRow("never") << 0.0 << ""
                               << "尚未练习";
        QTest::newRow("best") << 87.5 << ""
                              << "最佳 88 字/分";
        QTest::newRow("badge wins") << 87.5 << "3 篇记录"
                                    << "3 篇记录";
    }
    void modeCardStatus() {
        QFETCH(double, best);
        QFETCH(QString, badge);
        ModeCard card(PracticeMode::words, best, QStringLiteral("12 课"), badge, [] {});
        QTEST(card.statusText(), "status");
    }

    void hoverEasesAndTapsAnywhere() {
        int taps = 0;
        // Starts at a value no hover progress has, so the later match can only come from a paint
        // call.
        double seen = -1;
        Hoverable h(nullptr, [&seen](QPainter&, const QRectF&, double hover) { seen = hover; });
        h.setAction([&taps] { ++taps; });
        h.resize(200, 100);
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        QCOMPARE(h.hoverProgress(), 0.0);
        QCOMPARE(h.cursor().shape(), Qt::PointingHandCursor);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // The event is sent directly, so the test does not depend on where the real pointer is.
        QApplication::sendEvent(&h, &enter);
        QTRY_COMPARE(h.hoverProgress(), 1.0);
        // Progress and painting are checked apart: this passes only once the painter has been
        // called with the final value.
        QTRY_COMPARE(seen, 1.0);
        // The last pixel of a 200 × 100 widget, so the whole area has to react.
        QTest::mouseClick(&h, Qt::LeftButton, {}, QPoint(199, 99));
        QCOMPARE(taps, 1);
        // A press that ends outside is no tap.
        QTest::mousePress(&h, Qt::LeftButton, {}, QPoint(10, 10));
        // At x = 250 the release lies past the right edge, so the count stays at 1.
        QTest::mouseRelease(&h, Qt::LeftButton, {}, QPoint(250, 10));
        QCOMPARE(taps, 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&h, &leave);
        QTRY_COMPARE(h.hoverProgress(), 0.0);
    }
};

QTEST_MAIN(TestHomeCards)
#include "tst_home_cards.moc"
