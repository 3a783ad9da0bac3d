// The paper editor, offscreen: the paper's measures, characters placed by their occupancy and
// centred in their cells, rows that wrap after twenty cells, the sheet in step with the
// scrolling, the selection cell by cell, real input-method events, and what any editor gives.
#include "models/grid_typography.h"
#include "writing/paper_editor.h"
#include "writing/paper_layout.h"
#include "writing/paper_painter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace keyquill;

namespace {

// Used as the tolerance where a position read from the layout is compared with a computed one: a
// centre that falls between two of these steps is rounded to one of them.
constexpr double exact = 1.0 / 64; // the text layout's resolution

// An editor alone in a shown window.
struct Editor {
    // The editor is placed by hand with setGeometry because the window has no layout. The look is
    // set before the window is shown, and the wait for exposure means a test starts with a window
    // that can be painted and can take focus.
    explicit Editor(WritingPaper paper = WritingPaper::tianzige, double scale = 1.0,
                    QSize size = {900, 640}) {
        window.resize(size);
        editor = new PaperEditor(&window);
        editor->setGeometry(QRect(QPoint(0, 0), size));
        editor->setLook(paper, PracticeFont::kaiti, scale);
        window.show();
        ok = QTest::qWaitForWindowExposed(&window);
    }
    QTextEdit* field() const { return editor->field(); }
    const PaperLayout& layout() const { return editor->paperLayout(); }
    // The paragraph by its number, from 0. A number past the last paragraph gives an invalid block
    // whose layout is null, so callers must ask for one that exists.
    QTextBlock block(int n = 0) const { return field()->document()->findBlockByNumber(n); }
    // The left edge of the glyph of the character at `index` in the first paragraph's layout.
    double glyphLeft(int index, int blockNumber = 0) const {
        // First the wrapped line that holds the index is found, then the x of that index on it.
        // Indexes count UTF-16 units of the layout's text, and that text includes a composition in
        // progress, so the input-method test can ask for letters that are not yet in the document.
        const QTextLayout* tl = block(blockNumber).layout();
        return tl->lineForTextPosition(index).cursorToX(index);
    }
    // The character's own advance in the field's font. Half of it added to glyphLeft() gives the
    // glyph's centre, which is what the cell tests compare.
    double width(const QString& character) const {
        return QFontMetricsF(field()->font()).horizontalAdvance(character);
    }
    // Keyboard focus needs an active window, so that is asked for first. Focus can arrive through
    // later events, hence the wait instead of a plain check.
    void focus() {
        QApplication::setActiveWindow(&window);
        field()->setFocus();
        QTRY_VERIFY(field()->hasFocus());
    }
    // Pending events run first so that layout and scrolling have settled. grab() then renders the
    // whole viewport anew, whatever had been marked for repainting; the key test below needs the
    // window's own contents instead and takes them another way.
    QImage viewport() const {
        QApplication::processEvents();
        return field()->viewport()->grab().toImage();
    }

    // The window owns the editor as its child and deletes it, so the pointer below is valid for as
    // long as this struct lives.
    QWidget window;
    PaperEditor* editor = nullptr;
    bool ok = false;
};

// Dark pixels: the text (every paper's text colour is dark, its lines are light).
QRect inkBounds(const QImage& image, const QRect& area) {
    // Starts as a null rectangle, which the first dark pixel replaces and later ones enlarge. With
    // no dark pixel it stays invalid, and callers must test for that before using its centre. The
    // area has to lie inside the image.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 110 && c.green() < 110 && c.blue() < 110)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// Sends a composition as an input method would, with the cursor shown after its last letter. There
// is no commit string, so the document's text does not change. sendEvent() delivers at once, so
// the result can be checked on the next line.
void sendPreedit(QWidget* field, const QString& preedit) {
    QList<QInputMethodEvent::Attribute> attributes;
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1);
    QInputMethodEvent event(preedit, attributes);
    QApplication::sendEvent(field, &event);
}

// The event's preedit is empty, so it ends a composition in progress and inserts the text in the
// same step.
void sendCommit(QWidget* field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

} // namespace

// QTest runs the private slots as tests in the order declared here. A slot ending in _data is no
// test itself: it fills the table that the slot of the same name then runs through, one run per
// row, with QFETCH reading the columns by name and type.
class TestPaperEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void metricsFollowScaleAndPaper_data();
    void metricsFollowScaleAndPaper();
    void charactersAdvanceByOccupancyCentredInCells_data();
    void charactersAdvanceByOccupancyCentredInCells();
    void fullRowFitsAndNextCharacterWraps_data();
    void fullRowFitsAndNextCharacterWraps();
    void glyphSitsCentredInItsCellOnScreen_data();
    void glyphSitsCentredInItsCellOnScreen();
    void scrollingOneRowMovesSheetAndTextByOneRow_data();
    void scrollingOneRowMovesSheetAndTextByOneRow();
    void pageBreaksAndRowsPaintedFromScrollOffset();
    void selectionCoversCellsOnlyWhileFocused();
    void flowingPaperPaintsItsOwnSelection();
    void keyRepaintsTheRowsItChangesOnly_data();
    void keyRepaintsTheRowsItChangesOnly();
    void caretBlinksThenRestsShownWakingNothing();
    void inputMethodCompositionUnderlinedWithoutGap();
    void inputMethodStaysEnabled();
    void widthsMeasuredOncePerCharacterFontSizeAndCell();
    void programmaticChangesAreNotEdits();
    void userEditsUndoRedoAndLookKeepsHistory();
    void pasteTakesPlainTextOnly();
    void horizontalBarOnlyWhenNarrower();
    void hintShownOnEmptyPaper();
};

// Sizes are multiples of the scale, and cell and gap are rounded to whole pixels: at 1.45 a cell
// is 36 * 1.45 = 52.2, so 52, and a gap is 12 * 1.45 = 17.4, so 17. The font size is left
// unrounded, 27 * 1.45 = 39.15.
void TestPaperEditor::metricsFollowScaleAndPaper_data() {
    QTest::addColumn<WritingPaper>("paper");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("editorWidth");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageHeight");
    // A ruled row is twenty cells, 20 * 36 = 720 pixels, and the editor is 3.1 pixels wider than
    // that. A page has 25 rows: 25 * 36 = 900.
    QTest::newRow("tianzige 1.0") << WritingPaper::tianzige << 1.0 << 27.0 << 36 << 0 << 720
                                  << 723.1 << 25 << 900;
    // The gap is part of the row pitch and so of the page: 25 * (36 + 12) = 1200.
    QTest::newRow("composition 1.0")
        << WritingPaper::composition << 1.0 << 27.0 << 36 << 12 << 720 << 723.1 << 25 << 1200;
    // Paper without cells has a width of 620 and no extra for the editor. Its page is 24 rows, 24
    // * 36 = 864.
    QTest::newRow("letter 1.0") << WritingPaper::letter << 1.0 << 27.0 << 36 << 0 << 620 << 620.0
                                << 24 << 864;
    QTest::newRow("blank 1.0") << WritingPaper::blank << 1.0 << 27.0 << 36 << 0 << 620 << 620.0
                               << 24 << 864;
    QTest::newRow("mizige 0.75") << WritingPaper::mizige << 0.75 << 20.25 << 27 << 0 << 540 << 543.1
                                 << 25 << 675;
    QTest::newRow("composition 0.75")
        << WritingPaper::composition << 0.75 << 20.25 << 27 << 9 << 540 << 543.1 << 25 << 900;
    // On flowing paper the scale changes the rows per page and leaves the page as it was: 32 * 27
    // is 864 again, and the width is still 620.
    QTest::newRow("letter 0.75") << WritingPaper::letter << 0.75 << 20.25 << 27 << 0 << 620 << 620.0
                                 << 32 << 864;
    QTest::newRow("tianzige 1.45")
        << WritingPaper::tianzige << 1.45 << 39.15 << 52 << 0 << 1040 << 1043.1 << 25 << 1300;
    // The page height comes from the rounded sizes, 25 * (52 + 17) = 1725. Taken from the
    // unrounded ones it would be 25 * 69.6 = 1740, and the page breaks would drift away from the
    // rows.
    QTest::newRow("composition 1.45")
        << WritingPaper::composition << 1.45 << 39.15 << 52 << 17 << 1040 << 1043.1 << 25 << 1725;
}

void TestPaperEditor::metricsFollowScaleAndPaper() {
    QFETCH(WritingPaper, paper);
    QFETCH(double, scale);
    QFETCH(double, fontSize);
    QFETCH(int, cell);
    QFETCH(int, gap);
    QFETCH(int, width);
    QFETCH(double, editorWidth);
    QFETCH(int, rows);
    QFETCH(int, pageHeight);
    Editor e(paper, scale);
    const PaperMetrics& m = e.editor->metrics();
    QCOMPARE(m.fontSize, fontSize);
    QCOMPARE(m.cell, cell);
    QCOMPARE(m.rowGap, gap);
    QCOMPARE(m.rowPitch, cell + gap);
    QCOMPARE(m.paperWidth, width);
    QCOMPARE(m.editorWidth, editorWidth);
    QCOMPARE(m.rowsPerPage, rows);
    QCOMPARE(m.pageHeight, pageHeight);
    // Half a cell is not rounded: a cell of 27 has units of 13.5, so two units still make exactly
    // one cell.
    QCOMPARE(m.unitWidth, cell / 2.0);
    // Every line of text is exactly one row pitch high.
    e.editor->setText(QStringLiteral("一\n二\n三"));
    // The equality also shows that no document margin or line spacing of the font adds to the
    // height. For composition paper at 1.45 three rows are 3 * 69 = 207 pixels.
    QCOMPARE(e.field()->document()->documentLayout()->documentSize().height(), 3.0 * (cell + gap));
}

void TestPaperEditor::charactersAdvanceByOccupancyCentredInCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("cellStarts"); // per piece, in units of half a cell
    QTest::addColumn<QList<int>>("units");      // per piece, its own occupancy
    // The ideograph takes units 0 and 1, unit 2 is the gap between the scripts, and the letter
    // stands at 3.
    QTest::newRow("ideograph then letter leaves half a cell")
        << QStringLiteral("中a") << QList<int>{0, 3} << QList<int>{2, 1};
    // The letter takes unit 0 and the gap unit 1, so the ideograph begins at 2, on a cell edge.
    QTest::newRow("letter then ideograph leaves half a cell")
        << QStringLiteral("a中") << QList<int>{0, 2} << QList<int>{1, 2};
    QTest::newRow("digit then ideograph")
        << QStringLiteral("5个") << QList<int>{0, 2} << QList<int>{1, 2};
    // Full-width punctuation opens no gap: the comma follows directly at unit 2.
    QTest::newRow("two lower-case letters fill one cell")
        << QStringLiteral("ab，") << QList<int>{0, 1, 2} << QList<int>{1, 1, 2};
    QTest::newRow("upper-case letter fills a cell")
        << QStringLiteral("A，b") << QList<int>{0, 2, 4} << QList<int>{2, 2, 1};
    // The space takes unit 2 itself and the letter follows at 3. A gap in addition to the space
    // would put it at 4.
    QTest::newRow("space stops the gap")
        << QStringLiteral("中 a") << QList<int>{0, 2, 3} << QList<int>{2, 1, 1};
    // Two dashes in a row take 2 units each, while the one at the end takes 4, which is two cells.
    QTest::newRow("doubled dashes a cell each, a lone one two")
        << QStringLiteral("——中—") << QList<int>{0, 2, 4, 6} << QList<int>{2, 2, 2, 4};
    QTest::newRow("tab takes a cell")
        << QStringLiteral("中\ta") << QList<int>{0, 2, 4} << QList<int>{2, 2, 1};
    QTest::newRow("tab opening a line")
        << QStringLiteral("\t\t中") << QList<int>{0, 2, 4} << QList<int>{2, 2, 2};
    // This character is two UTF-16 units but one piece, so the letter is piece 1 although its
    // index in the text is 2. A loop over QChars instead of pieces would go wrong here.
    QTest::newRow("character outside the basic plane")
        << QStringLiteral("\U00020000a") << QList<int>{0, 2} << QList<int>{2, 1};
    // Upper-case W takes two units and the others one, so the starts are 0, 1, 3 and 4, whatever
    // the glyphs' real widths are.
    QTest::newRow("wide and narrow letters")
        << QStringLiteral("mWi.") << QList<int>{0, 1, 3, 4} << QList<int>{1, 2, 1, 1};
}

// Measured from the text layout: each glyph's centre is its cells' centre.
void TestPaperEditor::charactersAdvanceByOccupancyCentredInCells() {
    QFETCH(QString, text);
    QFETCH(QList<int>, cellStarts);
    QFETCH(QList<int>, units);
    Editor e;
    e.editor->setText(text);
    const double unit = e.editor->metrics().unitWidth;
    // The plan is made here from the plain text to learn where its pieces begin. The positions
    // compared below come from the editor's own layout.
    const GridLayout plan = planGridText(text);
    // Checked before the loop, since the loop indexes the expected lists by the plan's pieces.
    QCOMPARE(qsizetype(plan.pieces.size()), cellStarts.size());
    for (std::size_t k = 0; k < plan.pieces.size(); ++k) {
        const GridPiece& piece = plan.pieces[k];
        // The text is a single paragraph, so a piece's index in the text is also its position in
        // the document.
        const QRectF cells = e.layout().cellsOf(int(piece.start));
        QCOMPARE(cells.left(), cellStarts[qsizetype(k)] * unit);
        if (piece.codePoint == U'\t')
            continue; // no glyph to centre
        const double left = e.glyphLeft(int(piece.start));
        const double centre = left + e.width(piece.text()) / 2;
        // The occupancy leaves out the gap after a piece, so the gap does not shift the expected
        // centre. For the letter in "中a" this is (3 + 1 / 2) * 18 = 63 pixels.
        const double cellCentre = (cellStarts[qsizetype(k)] + units[qsizetype(k)] / 2.0) * unit;
        QVERIFY2(std::abs(centre - cellCentre) <= exact,
                 qPrintable(QStringLiteral("piece %1: centre %2, its cells' centre %3")
                                .arg(k)
                                .arg(centre)
                                .arg(cellCentre)));
    }
}

// A row holds 40 units, which is 20 characters of a full cell or 40 of half a cell. Line lengths
// are counted in characters, so the same full row reads as 20 or as 40.
void TestPaperEditor::fullRowFitsAndNextCharacterWraps_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lineLengths");
    const auto times = [](const QString& s, int n) { return s.repeated(n); };
    const QString han = QStringLiteral("中");
    QTest::newRow("20 ideographs") << 1.0 << times(han, 20) << QList<int>{20};
    QTest::newRow("21 ideographs") << 1.0 << times(han, 21) << QList<int>{20, 1};
    QTest::newRow("21 ideographs, small") << 0.75 << times(han, 21) << QList<int>{20, 1};
    QTest::newRow("21 ideographs, largest") << 1.45 << times(han, 21) << QList<int>{20, 1};
    QTest::newRow("40 digits") << 1.0 << times(QStringLiteral("1"), 40) << QList<int>{40};
    QTest::newRow("41 digits") << 1.0 << times(QStringLiteral("1"), 41) << QList<int>{40, 1};
    // "m" and "i" differ in width in most fonts but take one unit each, so both rows are full at
    // 40. Wrapping by the glyphs' own widths would give other numbers.
    QTest::newRow("40 wide letters") << 1.0 << times(QStringLiteral("m"), 40) << QList<int>{40};
    QTest::newRow("41 narrow letters")
        << 1.0 << times(QStringLiteral("i"), 41) << QList<int>{40, 1};
    // The ideographs take 38 units, the gap one more, and "a" would fill the 40th. "b" no longer
    // fits and a word is not divided, so both letters go to the next row: 19 and 2.
    QTest::newRow("ideographs then a word with its gap")
        << 1.0 << times(han, 19) + QStringLiteral("ab") << QList<int>{19, 2};
    // The letter and its gap take 2 units, which leaves room for 19 ideographs: 20 characters in
    // the first row and the other 2 in the second.
    QTest::newRow("a line opened by a letter and its gap")
        << 1.0 << QStringLiteral("m") + times(han, 21) << QList<int>{20, 2};
}

void TestPaperEditor::fullRowFitsAndNextCharacterWraps() {
    QFETCH(double, scale);
    QFETCH(QString, text);
    QFETCH(QList<int>, lineLengths);
    Editor e(WritingPaper::tianzige, scale);
    e.editor->setText(text);
    // The layout belongs to the document's block, so it is read only after setText() and is not
    // kept past a change of the text.
    const QTextLayout* tl = e.block().layout();
    QList<int> lengths;
    for (int i = 0; i < tl->lineCount(); ++i)
        lengths << tl->lineAt(i).textLength();
    QCOMPARE(lengths, lineLengths);
    // The second row's first character starts at the row's edge, one row pitch lower.
    if (tl->lineCount() > 1) {
        // textStart() counts from the start of the paragraph. It can serve as a document position
        // because there is no paragraph before this one.
        const int start = tl->lineAt(1).textStart();
        QCOMPARE(e.layout().cellsOf(start).topLeft(), QPointF(0, e.editor->metrics().rowPitch));
    }
}

void TestPaperEditor::glyphSitsCentredInItsCellOnScreen_data() {
    QTest::addColumn<WritingPaper>("paper");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position"); // the character looked at
    QTest::addColumn<bool>("vertical");
    QTest::newRow("tianzige") << WritingPaper::tianzige << 1.0 << QStringLiteral("田") << 0 << true;
    QTest::newRow("composition, between row gaps")
        << WritingPaper::composition << 1.0 << QStringLiteral("田") << 0 << true;
    QTest::newRow("mizige, largest")
        << WritingPaper::mizige << 1.45 << QStringLiteral("田") << 0 << true;
    // Two letters and the gap take 3 units, so the cell looked at starts at 54 pixels, between two
    // printed cells.
    QTest::newRow("after a letter and its gap, half a cell on")
        << WritingPaper::tianzige << 1.0 << QStringLiteral("ab田") << 2 << true;
    // The capital is checked across but not up and down: it stands on the baseline, so its ink
    // need not lie at mid-height of the cell.
    QTest::newRow("capital letter after its gap")
        << WritingPaper::tianzige << 1.0 << QStringLiteral("中H") << 1 << false;
    // Twenty numerals fill the first row, so index 20 is the first character of the second. It
    // shows that the row gap is counted there too.
    QTest::newRow("second row") << WritingPaper::composition << 1.0
                                << QStringLiteral("一二三四五六七八九十一二三四五六七八九十田")
                                << 20 << true;
}

// From the pixels: the ink of the character is centred in its cell.
void TestPaperEditor::glyphSitsCentredInItsCellOnScreen() {
    QFETCH(WritingPaper, paper);
    QFETCH(double, scale);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(bool, vertical);
    // Wide enough for the largest paper tested, 1040 pixels at scale 1.45, so no part of the row
    // is cut off.
    Editor e(paper, scale, {1200, 500});
    e.field()->clearFocus(); // no caret in the picture
    e.editor->setText(text);
    const PaperMetrics& m = e.editor->metrics();
    // The character's own cells, without a gap after it.
    const QRectF cells = e.layout().cellsOf(position);
    // The position is used as a piece index. This works because the characters in the table are
    // one UTF-16 unit and one piece each; one from outside the basic plane before the position
    // would break it.
    const int units = planGridText(text).pieces[std::size_t(position)].units;
    // A row's rectangle includes the row gap, and the printed cell lies in its middle, half a gap
    // down. In the second row of composition paper the row starts at 48 and the cell at 48 + 6 =
    // 54.
    const QRect cellRect(int(cells.left()), int(cells.top()) + m.rowGap / 2,
                         int(units * m.unitWidth), m.cell);
    const QImage image = e.viewport();
    // Drawn in by two pixels so that the cell's edges, and ink of a neighbour that reaches over
    // them, are not measured.
    const QRect ink = inkBounds(image, cellRect.adjusted(2, 2, -2, -2));
    QVERIFY(ink.isValid());
    const QPointF inkCentre = QRectF(ink).center() + QPointF(0.5, 0.5);
    const QPointF cellCentre = QRectF(cellRect).center();
    QVERIFY2(std::abs(inkCentre.x() - cellCentre.x()) <= 1.5,
             qPrintable(QStringLiteral("ink %1, cell %2").arg(inkCentre.x()).arg(cellCentre.x())));
    if (vertical)
        QVERIFY2(
            std::abs(inkCentre.y() - cellCentre.y()) <= 1.5,
            qPrintable(QStringLiteral("ink %1, cell %2").arg(inkCentre.y()).arg(cellCentre.y())));
}

void TestPaperEditor::scrollingOneRowMovesSheetAndTextByOneRow_data() {
    QTest::addColumn<WritingPaper>("paper");
    QTest::newRow("tianzige") << WritingPaper::tianzige;
    QTest::newRow("mizige") << WritingPaper::mizige;
    QTest::newRow("composition") << WritingPaper::composition;
    QTest::newRow("letter") << WritingPaper::letter;
}

// Across a page break: the picture scrolled by one row pitch is the first one moved up by it.
void TestPaperEditor::scrollingOneRowMovesSheetAndTextByOneRow() {
    QFETCH(WritingPaper, paper);
    Editor e(paper, 1.0, {900, 500});
    e.field()->clearFocus();
    // The sentence takes 36 of a ruled row's 40 units, so each paragraph is one row, and 80 of
    // them run over several pages.
    e.editor->setText(QStringLiteral("田字格里写汉字abc，一笔一画要工整。\n").repeated(80));
    const PaperMetrics& m = e.editor->metrics();
    QScrollBar* bar = e.field()->verticalScrollBar();
    // The page break has to be in both pictures. On tianzige paper this is 900 - 72 - 7 = 821, so
    // the break is 79 pixels down before the step and 43 after it. The 7 keeps the rows from
    // lining up with the top of the viewport.
    const int start = m.pageHeight - 2 * m.rowPitch - 7;
    bar->setValue(start);
    // The bar clamps a value beyond its range, so this makes sure that the text is long enough for
    // the wanted offset.
    QCOMPARE(bar->value(), start);
    const QImage before = e.viewport();
    bar->setValue(start + m.rowPitch);
    const QImage after = e.viewport();
    const int h = before.height();
    int differing = 0;
    for (int y = 0; y + m.rowPitch < h; ++y)
        for (int x = 0; x < before.width(); ++x)
            differing += before.pixel(x, y + m.rowPitch) != after.pixel(x, y);
    QCOMPARE(differing, 0);
    // The rows hold the same sentence, so it is the page break that tells the two pictures apart.
    // Equal pictures would mean that nothing had moved and that the comparison above had shown
    // nothing.
    QVERIFY(before != after);
}

void TestPaperEditor::pageBreaksAndRowsPaintedFromScrollOffset() {
    // Calls the painter directly, without an editor, for a strip 200 pixels high at a given scroll
    // offset. The image starts transparent, so a pixel that was not painted can be told by its
    // alpha of 0.
    const auto paint = [](WritingPaper paper, double offset, QRectF exposed) {
        const PaperMetrics m = PaperMetrics::of(paper, 1.0);
        QImage image(m.paperWidth, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        WritingPaperPainter(paper, m, PaperPalette::of(paper)).paint(painter, offset, 200, exposed);
        return image;
    };
    const QRectF all(0, 0, 2000, 200);
    const PaperPalette tian = PaperPalette::of(WritingPaper::tianzige);
    // Page 0 ends 10 pixels down: its border and the next page's lie on the break.
    QImage image = paint(WritingPaper::tianzige, 900 - 10, all);
    // At offset 890 the first page, 900 high, has its last line of pixels at y = 9, and the next
    // page begins at y = 10.
    QCOMPARE(image.pixelColor(200, 9), tian.pageBorder);
    QCOMPARE(image.pixelColor(200, 10), tian.line); // the cells are drawn over the pages
    // Cell edges every row pitch from the scroll offset: row 25 (page 1) starts at y = 10.
    QCOMPARE(image.pixelColor(200, 10 + 36), tian.line);
    QCOMPARE(image.pixelColor(0, 10 + 36 + 2), tian.line); // the left edge of the first cell
    QCOMPARE(image.pixelColor(200, 10 + 18), tian.paper);  // inside a cell, off the guides
    // Only what is exposed is painted.
    image = paint(WritingPaper::tianzige, 0, QRectF(0, 0, 720, 30));
    QCOMPARE(image.pixelColor(200, 100).alpha(), 0);
    QVERIFY(image.pixelColor(200, 20).alpha() > 0);

    const PaperPalette letter = PaperPalette::of(WritingPaper::letter);
    image = paint(WritingPaper::letter, 5, all);
    // A rule lies one row pitch down the paper, and the offset moves it up: 36 - 5 = 31. Two
    // pixels further down there is plain paper again.
    QCOMPARE(image.pixelColor(300, 36 - 5), letter.line); // the rule under the first line
    QCOMPARE(image.pixelColor(300, 36 - 5 + 2), letter.paper);
    QVERIFY(image.pixelColor(22, 50) != letter.paper); // the margin line
    image = paint(WritingPaper::blank, 5, all);
    // The same place where letter paper has its rule must be bare on blank paper.
    QCOMPARE(image.pixelColor(300, 36 - 5), PaperPalette::of(WritingPaper::blank).paper);
}

void TestPaperEditor::selectionCoversCellsOnlyWhileFocused() {
    Editor e(WritingPaper::tianzige);
    e.editor->setText(QStringLiteral("中a"));
    e.focus();
    // Its cells plus the gap for the ideograph, half a cell for the letter, the full row high.
    QCOMPARE(e.layout().cellsOf(0), QRectF(0, 0, 54, 36));
    QCOMPARE(e.layout().cellsOf(1), QRectF(54, 0, 18, 36));

    const QImage plain = e.viewport();
    // textCursor() returns a copy, so the selection takes effect only with the setTextCursor()
    // call below.
    QTextCursor cursor = e.field()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    e.field()->setTextCursor(cursor);
    QImage selected = e.viewport();
    // These points lie 3 pixels below the top of the row, to stay clear of the glyphs. x = 45 is
    // in the gap from 36 to 54, x = 62 in the letter's half cell from 54 to 72, and x = 80 beyond
    // the end of the selection.
    const QPoint inGap(45, 3);
    const QPoint inLetterCell(62, 3);
    const QPoint pastLetter(80, 3);
    QVERIFY(selected.pixel(inGap) != plain.pixel(inGap));
    QVERIFY(selected.pixel(inLetterCell) != plain.pixel(inLetterCell));
    QCOMPARE(selected.pixel(pastLetter), plain.pixel(pastLetter));
    // If the rectangles of two neighbours overlapped, a translucent colour would be laid twice and
    // be darker there.
    QCOMPARE(selected.pixel(inGap), selected.pixel(inLetterCell)); // one colour, no overlap

    // Without the focus the selection is kept but not painted.
    e.field()->clearFocus();
    QTRY_VERIFY(!e.field()->hasFocus());
    QVERIFY(e.field()->textCursor().hasSelection());
    selected = e.viewport();
    QCOMPARE(selected.pixel(inGap), plain.pixel(inGap));
}

void TestPaperEditor::flowingPaperPaintsItsOwnSelection() {
    Editor e(WritingPaper::letter);
    e.editor->setText(QStringLiteral("abc 中文"));
    e.focus();
    // The first glyph starts at the inset because flowing text is not centred in cells.
    QCOMPARE(e.glyphLeft(0), PaperEditor::letterInset); // right of the margin line
    QVERIFY(e.layout().cellsOf(0).isEmpty());           // no cells on letter paper
    const QImage plain = e.viewport();
    e.field()->selectAll();
    const QImage selected = e.viewport();
    // Index 3 is the space, where a change of colour can come only from the selection's background
    // and not from a glyph.
    const QPoint between(int(e.glyphLeft(3)) + 2, 3); // the space, off the glyphs
    QVERIFY(selected.pixel(between) != plain.pixel(between));
    // x = 500 is far beyond this short text: the selection colours the text and does not run on to
    // the edge of the paper.
    QCOMPARE(selected.pixel(500, 3), plain.pixel(500, 3));
}

void TestPaperEditor::keyRepaintsTheRowsItChangesOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");  // "\b" is Backspace, "\n" Return
    QTest::addColumn<int>("untouched"); // rows from the top that need no repaint
    const QString han = QStringLiteral("中");
    // Twenty characters repeated eight times: eight full rows, so a caret position divided by 20
    // gives its row.
    const QString rows = QStringLiteral("春天来了小草从地下探出头来柳树发芽了我和").repeated(8);
    // The caret is in row 130 / 20 = 6. Rows 0 to 4 must be left alone; row 5 may be repainted, as
    // an edit can move a character up or down between a row and the one above it.
    QTest::newRow("typed in a long paragraph: the rows below move")
        << rows << 130 << QStringLiteral("a") << 5;
    QTest::newRow("typed at the end of a full row: a row more")
        << rows << 40 << QStringLiteral("字") << 0;
    // No line may begin with a comma: the full row above gives its last character to the next.
    QTest::newRow("a comma takes a character off the row above")
        << han.repeated(25) << 20 << QStringLiteral("，") << 0;
    QTest::newRow("a paragraph split") << rows << 130 << QStringLiteral("\n") << 5;
    // The first paragraph is seven full rows and ten characters, so the joined text changes from
    // row 7 on. With one row above it allowed, rows 0 to 5 must stay as they are.
    QTest::newRow("two paragraphs joined")
        << rows.left(150) + QStringLiteral("\n") + rows << 151 << QStringLiteral("\b") << 6;
}

// What the window shows after a key, repainted only where the key asked, is what a full repaint
// shows; and the rows above the edit are left alone.
void TestPaperEditor::keyRepaintsTheRowsItChangesOnly() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(int, untouched);
    // A caret that stays shown: the blink repaints nothing between the two pictures.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { QApplication::setCursorFlashTime(flashTime); });
    // High enough for the longest text here, 16 rows of 36 pixels, so that no key scrolls the
    // view. A scroll would move rows that are expected to stay, and the check of the bar below
    // confirms that it is at the top.
    Editor e(WritingPaper::tianzige, 1.0, {900, 700});
    e.editor->setText(text);
    e.focus();
    QTextCursor cursor = e.field()->textCursor();
    cursor.setPosition(caret);
    e.field()->setTextCursor(cursor);
    // Delivers the repaints caused by the focus and the caret's move now, before the spy starts to
    // collect.
    QApplication::processEvents();
    QCOMPARE(e.field()->verticalScrollBar()->value(), 0);

    QWidget* viewport = e.field()->viewport();
    // Adds up the regions of the viewport's paint events. Returning false lets the events go on to
    // the viewport, which must still paint itself.
    struct Spy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } spy;
    viewport->installEventFilter(&spy);
    for (const QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(e.field(), Qt::Key_Backspace);
        else if (key == u'\n')
            QTest::keyClick(e.field(), Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, e.field(), Qt::Key_unknown, QString(key), {});
    }
    // Runs the repaints the keys asked for while the filter is still in place. The filter has to
    // be off before the grab further down, because a grab sends the viewport a paint event for its
    // whole area.
    QApplication::processEvents();
    viewport->removeEventFilter(&spy);
    // Makes sure that the keys did change the text; otherwise two equal pictures would prove
    // nothing.
    QVERIFY(e.field()->document()->toPlainText() != text);

    const QRect area(viewport->mapTo(&e.window, QPoint(0, 0)), viewport->size());
    // Taken from the window as it stands on the screen, without asking the widgets to paint. A row
    // that should have been repainted and was not therefore still shows its old pixels here.
    const QImage shown = e.window.screen()
                             ->grabWindow(e.window.winId())
                             .toImage()
                             .copy(area)
                             .convertToFormat(QImage::Format_RGB32);
    // This picture is painted completely anew and is the reference. Both are brought to the same
    // format, so that a difference in alpha does not count as a difference in colour.
    const QImage full = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), full.size());
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (shown.pixel(x, y) != full.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("stale pixel at (%1, %2), row %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(y / e.editor->metrics().rowPitch)));
    QVERIFY(!spy.painted.isEmpty());
    // The top of the bounding rectangle is the highest repainted line. With 5 untouched rows it
    // must be at 5 * 36 = 180 or below.
    QVERIFY2(
        spy.painted.boundingRect().top() >= untouched * e.editor->metrics().rowPitch,
        qPrintable(QStringLiteral("repainted from y = %1").arg(spy.painted.boundingRect().top())));
}

// The caret blinks at the application's flash time, comes to rest shown after its blinks, and
// then nothing repaints the field until the next key.
void TestPaperEditor::caretBlinksThenRestsShownWakingNothing() {
    const int flashTime = QApplication::cursorFlashTime();
    // A short flash time keeps the waits short. It is a setting of the whole application, so the
    // guard puts the old value back even when a check returns early.
    QApplication::setCursorFlashTime(100);
    const auto restore = qScopeGuard([&] { QApplication::setCursorFlashTime(flashTime); });
    Editor e;
    e.editor->setText(QStringLiteral("春眠不觉晓"));
    e.focus();
    QTest::keyClick(e.field(), Qt::Key_End);
    QWidget* viewport = e.field()->viewport();
    const QColor caretColour = QColor::fromRgba(0xFF3F7D58);
    // Looks for the caret's exact colour in a fresh picture, within two pixels to either side of
    // the cursor's rectangle. The area is cut to the image, because the caret may stand at its
    // edge.
    const auto caretShown = [&] {
        const QImage image = viewport->grab().toImage();
        const QRect area = e.field()->cursorRect().adjusted(-2, 0, 2, 0) & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == caretColour)
                    return true;
        return false;
    };
    const auto blinks = [&] {
        bool on = false;
        bool off = false;
        // Looks at most 30 times, 10 ms apart, which covers about three flashes of 100 ms, and
        // stops as soon as the caret has been seen both shown and hidden.
        for (int i = 0; i < 30 && !(on && off); ++i) {
            (caretShown() ? on : off) = true;
            QTest::qWait(10);
        }
        return on && off;
    };
    struct Spy : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } spy;
    viewport->installEventFilter(&spy);

    QVERIFY(blinks());
    // Five blinks of 100 ms, and some time more.
    QTest::qWait(PaperEditor::caretBlinksBeforeRest * 100 + 200);
    QVERIFY(caretShown());
    // Reset after caretShown(), whose grab sends the viewport a paint event that the spy counts
    // too.
    spy.paints = 0;
    QTest::qWait(300);
    QCOMPARE(spy.paints, 0); // neither this field's blink nor the text control's own

    // A key wakes the resting caret, so both states must be seen again.
    QTest::keyClicks(e.field(), QStringLiteral("a"));
    QVERIFY(blinks());

    e.field()->clearFocus();
    QTRY_VERIFY(!e.field()->hasFocus());
    // Lets the repaint that follows the loss of focus happen before the counting starts; after it
    // an unfocused field must stay quiet.
    QApplication::processEvents();
    spy.paints = 0;
    QTest::qWait(200);
    QCOMPARE(spy.paints, 0);
    viewport->removeEventFilter(&spy);
}

void TestPaperEditor::inputMethodCompositionUnderlinedWithoutGap() {
    Editor e(WritingPaper::tianzige);
    e.focus();
    QSignalSpy edited(e.editor, &PaperEditor::edited);
    QTest::keyClicks(e.field(), QStringLiteral("x"));
    QTest::keyClick(e.field(), Qt::Key_Backspace);
    sendCommit(e.field(), QStringLiteral("中"));
    const double unit = e.editor->metrics().unitWidth;
    // The index counts in the layout's text, in which the composition stands at the caret. After
    // "中", "n" is 1 and "i" is 2, although the document holds one character.
    const auto centreOf = [&](int index, const QString& character) {
        return e.glyphLeft(index) + e.width(character) / 2;
    };
    // The composition's underline is a format range laid over the layout, not a character format
    // of the document, so it is looked for in formats().
    const auto underlined = [&](int index) {
        for (const QTextLayout::FormatRange& r : e.block().layout()->formats())
            if (r.start <= index && index < r.start + r.length && r.format.fontUnderline())
                return true;
        return false;
    };

    // Pinyin being composed after an ideograph: half a cell per letter, underlined, no gap.
    const int before = int(edited.size());
    sendPreedit(e.field(), QStringLiteral("ni"));
    // The composition counts as an edit for the signal although text() does not yet contain it.
    QVERIFY(edited.size() > before);
    QCOMPARE(e.editor->text(), QStringLiteral("中"));
    QCOMPARE(e.block().layout()->preeditAreaText(), QStringLiteral("ni"));
    const GridTypesetting* set = e.layout().typesetting(e.block());
    QVERIFY(set);
    // The plan covers the composition as well: the ideograph and two letters.
    QCOMPARE(set->plan.pieces.size(), 3u);
    QCOMPARE(set->plan.pieces[0].gapAfter, 0);
    // The ideograph takes units 0 and 1, so "n" is in unit 2 with its centre at 2.5, or 45 pixels.
    // With a gap it would be at 3.5.
    QVERIFY(std::abs(centreOf(1, QStringLiteral("n")) - 2.5 * unit) <= exact);
    QVERIFY(std::abs(centreOf(2, QStringLiteral("i")) - 3.5 * unit) <= exact);
    QVERIFY(underlined(1) && underlined(2));
    QVERIFY(!underlined(0));

    // Committed: the character takes its cell and nothing is underlined.
    sendCommit(e.field(), QStringLiteral("你"));
    QCOMPARE(e.editor->text(), QStringLiteral("中你"));
    QVERIFY(e.block().layout()->preeditAreaText().isEmpty());
    // "你" takes units 2 and 3, so its centre is at 3 units, 54 pixels.
    QVERIFY(std::abs(centreOf(1, QStringLiteral("你")) - 3 * unit) <= exact);
    QVERIFY(!underlined(1));

    // A second composition starts in the next cell.
    sendPreedit(e.field(), QStringLiteral("hao"));
    QCOMPARE(e.editor->text(), QStringLiteral("中你"));
    // Two ideographs take 4 units, so "h" is centred at 4.5 and "o", two letters on, at 6.5.
    QVERIFY(std::abs(centreOf(2, QStringLiteral("h")) - 4.5 * unit) <= exact);
    QVERIFY(std::abs(centreOf(4, QStringLiteral("o")) - 6.5 * unit) <= exact);
    QVERIFY(underlined(2) && underlined(4));

    // Committed as Latin letters: now the mixed-script gap opens before them.
    sendCommit(e.field(), QStringLiteral("hao"));
    QCOMPARE(e.editor->text(), QStringLiteral("中你hao"));
    // One unit further than during the composition, 5.5 instead of 4.5: that unit is the gap.
    QVERIFY(std::abs(centreOf(2, QStringLiteral("h")) - 5.5 * unit) <= exact);
    QVERIFY(!underlined(2));
    // The gap belongs to the character before it, so the second ideograph is now 3 units wide.
    QCOMPARE(e.layout().cellsOf(1), QRectF(2 * unit, 0, 3 * unit, 36));

    // Undo takes back the last commit only.
    e.field()->undo();
    QCOMPARE(e.editor->text(), QStringLiteral("中你"));
}

void TestPaperEditor::inputMethodStaysEnabled() {
    Editor e;
    e.focus();
    QVERIFY(e.field()->testAttribute(Qt::WA_InputMethodEnabled));
    // The input method asks the focus object with this query before it works with it, so the
    // answer is checked as well as the widget attribute.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    QVERIFY(query.value(Qt::ImEnabled).toBool());
    QCOMPARE(QGuiApplication::focusObject(), e.field());
}

void TestPaperEditor::widthsMeasuredOncePerCharacterFontSizeAndCell() {
    Editor e;
    e.editor->setText(QStringLiteral("中中中aa中\n中a"));
    // The text has two different characters, and the paper's changes and the typing below use the
    // same two, so the count must not grow.
    const int measured = e.editor->gridText().measurements();
    e.focus();
    QTest::keyClicks(e.field(), QStringLiteral("aaa"));
    sendCommit(e.field(), QStringLiteral("中中"));
    QCOMPARE(e.editor->gridText().measurements(), measured);
    e.editor->setLook(WritingPaper::mizige, PracticeFont::kaiti, 1.0); // same font, size and cell
    QCOMPARE(e.editor->gridText().measurements(), measured);
    // The key is made of the font, its size and the cell. The kind of paper is not in it, which is
    // why tianzige and mizige can share widths.
    QCOMPARE(e.editor->gridText().spec()->measureKey, QStringLiteral("kaiti|27|36"));
    e.editor->setLook(WritingPaper::mizige, PracticeFont::kaiti, 1.2); // another size: anew
    QCOMPARE(e.editor->gridText().spec()->measureKey, QStringLiteral("kaiti|32.4|43"));
    // The count starts again with the new key: one measurement for "中" and one for "a".
    QCOMPARE(e.editor->gridText().measurements(), 2);
}

void TestPaperEditor::programmaticChangesAreNotEdits() {
    Editor e(WritingPaper::tianzige, 1.0, {900, 400});
    QSignalSpy edited(e.editor, &PaperEditor::edited);
    e.focus();
    // Typing first leaves an undo history, so that the check below shows setText() clearing it and
    // not just finding none.
    QTest::keyClicks(e.field(), QStringLiteral("abc"));
    QVERIFY(!edited.isEmpty());
    e.field()->verticalScrollBar()->setValue(0);
    e.editor->setText(QStringLiteral("春眠不觉晓\n").repeated(40));
    // Scrolled down on purpose: the next setText() must bring the view back to the top.
    e.field()->verticalScrollBar()->setValue(300);
    QCOMPARE(e.field()->verticalScrollBar()->value(), 300);
    edited.clear();

    e.editor->setText(QStringLiteral("处处闻啼鸟\n").repeated(40));
    QCOMPARE(edited.size(), 0);
    QVERIFY(!e.field()->document()->isUndoAvailable());
    QCOMPARE(e.field()->verticalScrollBar()->value(), 0);
    QCOMPARE(e.editor->text(), QStringLiteral("处处闻啼鸟\n").repeated(40));

    e.field()->clearFocus();
    e.editor->continueWriting();
    QCOMPARE(edited.size(), 0);
    // The focus may come after the call returns, so it is waited for; the caret and the scrolling
    // are checked after that.
    QTRY_VERIFY(e.field()->hasFocus());
    QCOMPARE(e.field()->textCursor().position(), int(e.editor->text().size()));
    QVERIFY(!e.field()->textCursor().hasSelection());
    QVERIFY(e.field()->verticalScrollBar()->value() > 0); // the caret is in view
    e.editor->setLook(WritingPaper::letter, PracticeFont::songti, 1.2);
    QCOMPARE(edited.size(), 0);
}

void TestPaperEditor::userEditsUndoRedoAndLookKeepsHistory() {
    Editor e;
    QSignalSpy edited(e.editor, &PaperEditor::edited);
    e.focus();
    QTest::keyClicks(e.field(), QStringLiteral("ab"));
    QVERIFY(!edited.isEmpty());
    QCOMPARE(e.editor->text(), QStringLiteral("ab"));

    // A new look keeps the text, the caret and the undo history.
    e.editor->setLook(WritingPaper::composition, PracticeFont::heiti, 1.45);
    QCOMPARE(e.editor->text(), QStringLiteral("ab"));
    QCOMPARE(e.field()->textCursor().position(), 2);
    QVERIFY(e.field()->document()->isUndoAvailable());

    // Keyboard selection, cut, paste, undo and redo.
    QTest::keyClick(e.field(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(e.field()->textCursor().selectedText(), QStringLiteral("b"));
    // Emptied so that the next check speaks of the cut and not of the typing before it.
    edited.clear();
    QTest::keyClick(e.field(), Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!edited.isEmpty());
    QCOMPARE(e.editor->text(), QStringLiteral("a"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b"));
    // The caret goes before the remaining "a", so the pasted "b" gives "ba" and not the old order
    // back.
    QTest::keyClick(e.field(), Qt::Key_Home);
    QTest::keyClick(e.field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.editor->text(), QStringLiteral("ba"));
    // The paste and the cut are undone one at a time: "ba" to "a", then "a" to "ab". Redo repeats
    // the cut.
    e.field()->undo();
    QCOMPARE(e.editor->text(), QStringLiteral("a"));
    e.field()->undo();
    QCOMPARE(e.editor->text(), QStringLiteral("ab"));
    e.field()->redo();
    QCOMPARE(e.editor->text(), QStringLiteral("a"));

    // A click puts the caret where it lands: after the first cell's character.
    e.editor->setLook(WritingPaper::tianzige, PracticeFont::kaiti, 1.0);
    e.editor->setText(QStringLiteral("一二三四"));
    // x = 75 is just inside the third cell, which runs from 72 to 108, so the nearest caret place
    // is before its character, position 2.
    QTest::mouseClick(e.field()->viewport(), Qt::LeftButton, {}, QPoint(36 * 2 + 3, 18));
    QCOMPARE(e.field()->textCursor().position(), 2);
    // x = 104 is near the right edge of the same cell, so the caret goes after the character, to
    // position 3.
    QTest::mouseClick(e.field()->viewport(), Qt::LeftButton, {}, QPoint(36 * 3 - 4, 18));
    QCOMPARE(e.field()->textCursor().position(), 3);
}

void TestPaperEditor::pasteTakesPlainTextOnly() {
    Editor e;
    // The clipboard takes ownership of the object, so it is not deleted here.
    auto* mime = new QMimeData;
    // The same words are offered as bold, widely spaced HTML and as plain text. Text pasted from
    // the HTML would bring its own weight and spacing and push the characters out of their cells.
    mime->setHtml(QStringLiteral("<b style=\"letter-spacing: 20px\">粗体</b>"));
    mime->setText(QStringLiteral("粗体"));
    QApplication::clipboard()->setMimeData(mime);
    e.focus();
    e.field()->paste();
    QCOMPARE(e.editor->text(), QStringLiteral("粗体"));
    QTextCursor cursor(e.field()->document());
    // charFormat() describes the character before the cursor, so position 1 gives the format of
    // the first one.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
    QCOMPARE(cursor.charFormat().fontLetterSpacing(), 0.0);
    // Each still takes exactly its cell.
    QCOMPARE(e.layout().cellsOf(1), QRectF(36, 0, 36, 36));
}

void TestPaperEditor::horizontalBarOnlyWhenNarrower() {
    Editor narrow(WritingPaper::tianzige, 1.0, {600, 400});
    const int box = narrow.editor->boxWidth();
    // 724 is the editor's width of 723.1 rounded up. The box must be wider because the vertical
    // scroll bar has its place in it too.
    QVERIFY(box > 724);
    QScrollBar* bar = narrow.editor->horizontalBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry(), QRect(0, 400 - PaperEditor::horizontalBarHeight, 600,
                                    PaperEditor::horizontalBarHeight));
    // The bar's range is the part of the box that does not fit in the window, so at its end the
    // right edge of the box meets that of the window.
    QCOMPARE(bar->maximum(), box - 600);
    // In a narrow window the field keeps its full width and gives up only the height of the bar.
    // The rows therefore break in the same places, and scrolling sideways moves the whole field to
    // a negative x.
    QCOMPARE(narrow.field()->geometry(), QRect(0, 0, box, 400 - PaperEditor::horizontalBarHeight));
    QVERIFY(narrow.field()->viewport()->width() >= 724); // the whole row and its caret
    bar->setValue(bar->maximum());
    QCOMPARE(narrow.field()->x(), -(box - 600));

    Editor wide(WritingPaper::tianzige, 1.0, {1000, 400});
    QVERIFY(!wide.editor->horizontalBar()->isVisible());
    // With room to spare the box is centred and has the whole height, since the horizontal bar is
    // hidden.
    QCOMPARE(wide.field()->geometry(), QRect((1000 - box) / 2, 0, box, 400));
    QCOMPARE(wide.field()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TestPaperEditor::hintShownOnEmptyPaper() {
    Editor e;
    e.field()->clearFocus();
    const QColor hint = PaperPalette::of(WritingPaper::tianzige).hint;
    // Counts pixels in the second cell of the first row, four pixels inside its edges. A pixel
    // counts when its three channels together differ from the hint's colour by less than 30, which
    // allows for smoothed edges; the comparison adds 1 or 0.
    const auto hintPixels = [&](const QImage& image) {
        int n = 0;
        for (int y = 4; y < 32; ++y)
            for (int x = 36 + 4; x < 72 - 4; ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - hint.red()) + std::abs(c.green() - hint.green()) +
                         std::abs(c.blue() - hint.blue()) <
                     30;
            }
        return n;
    };
    QVERIFY(hintPixels(e.viewport()) > 10); // "这" in the second cell
    // The new character fills the first cell and leaves the second empty, so a hint still painted
    // would be seen there.
    e.editor->setText(QStringLiteral("中"));
    QCOMPARE(hintPixels(e.viewport()), 0);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPaperEditor)
#include "tst_paper_editor.moc"
