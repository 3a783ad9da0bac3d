#pragma once

#include "theme/colors.h"
#include "writing/grid_text_controller.h"
#include "writing/paper_metrics.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>

namespace keyquill {

// How text lies on the paper; the paper editor sets it for each look.
struct PaperTextLook {
    bool grid = true;       // grid papers: text set in cells by occupancy
    PaperMetrics metrics;   // every line is one row pitch P high
    double textLeft = 0;    // where lines start: 30 on letter paper
    double wrapWidth = 720; // the width a line breaks at
    double baseline = 27;   // from the top of a row to the baseline: glyphs centred in the cell
    double width = 720;     // the width the document reports
    QColor text;
    QColor caret;
    ColorSource selection; // read when painting
};

// The document layout of the paper: every line is exactly one row pitch high, so row j of the
// text is row j of the sheet. On grid papers each paragraph is typeset by the grid text
// controller (letter spacing per run, set on the paragraph's own text layout, so nothing reaches
// the document's undo history), each line starts where its first character's cells begin, and
// the selection is painted cell by cell, only while the field has the focus. On letter and blank
// paper the text flows as ordinary text, the selection one line high.
//
// A paragraph is laid out again only when it changes; the position of a paragraph is its first
// line number (kept by the document) times the row pitch, so an edit costs the edited paragraphs
// whatever the length of the text.
class PaperLayout final : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit PaperLayout(QTextDocument* document);
    ~PaperLayout() override;

    // A new look lays the whole text out again. `controller` typesets grid papers; it must
    // outlive the layout's use of it (null on letter and blank paper).
    void setLook(const PaperTextLook& look, GridTextEditingController* controller);
    const PaperTextLook& look() const { return look_; }
    // The field's focus: grid papers paint the selection only while it has it.
    void setFocused(bool focused) { focused_ = focused; }
    // The blink of the caret: off, the caret is not painted wherever the field puts it.
    void setCaretOn(bool on) { caretOn_ = on; }

    // Rows of text; an empty text has one.
    int rowCount() const;
    // The top of the cells (or of the line) of `row`, in document coordinates.
    double cellTop(int row) const;
    // The cells of the character at document position `position`: its occupancy plus its gap,
    // one row pitch high (grid papers); an empty rectangle elsewhere.
    QRectF cellsOf(int position) const;
    // The typesetting of a paragraph (grid papers), or null.
    const GridTypesetting* typesetting(const QTextBlock& block) const;

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layoutBlock(const QTextBlock& block) const;
    // Maps a position in a paragraph's text to its text layout, where a composition is inserted.
    static int toLayoutIndex(const QTextLayout& layout, int relative);
    void paintSelection(QPainter& painter, const QTextBlock& block, double top, int start, int end,
                        const QRectF& clip, const QBrush& brush) const;
    void paintCaret(QPainter& painter, const QTextBlock& block, double top, int index) const;

    PaperTextLook look_;
    GridTextEditingController* controller_ = nullptr;
    bool focused_ = false;
    bool caretOn_ = true;
};

} // namespace keyquill
