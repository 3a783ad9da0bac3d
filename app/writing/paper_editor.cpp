#include "writing/paper_editor.h"

#include "theme/colors.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "writing/paper_layout.h"
#include "writing/paper_painter.h"

#include <QBasicTimer>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace keyquill {

namespace {
const QColor caretColor = QColor::fromRgba(0xFF3F7D58);
QString hintText() {
    return QStringLiteral("从这里开始写…");
}
} // namespace

// The text field over the sheet: it paints the paper under the text, in step with its own
// vertical scrolling, and the hint while the text is empty.
class PaperField final : public QTextEdit {
    Q_OBJECT
public:
    PaperField(GridTextEditingController& controller, QWidget* parent)
        : QTextEdit(parent)
        , controller_(controller) {
        setFrameShape(QFrame::NoFrame);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setAcceptRichText(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::NoWrap); // the paper layout breaks lines itself
        setCursorWidth(2);
        styleScrollBar(verticalScrollBar());
        // Chinese is written through an input method: it stays on in this field.
        setAttribute(Qt::WA_InputMethodEnabled, true);

        auto* doc = new QTextDocument(this);
        doc->setDocumentMargin(0);
        layout_ = new PaperLayout(doc);
        doc->setDocumentLayout(layout_);
        setDocument(doc);

        connect(this, &QTextEdit::cursorPositionChanged, this, &PaperField::wakeCaret);
        connect(this, &QTextEdit::textChanged, this, &PaperField::wakeCaret);
        connect(this, &QTextEdit::selectionChanged, this, &PaperField::wakeCaret);
    }

    PaperLayout* paperLayout() const { return layout_; }

    void setSheet(WritingPaper paper, const PaperMetrics& metrics) {
        paper_ = paper;
        metrics_ = metrics;
        palette_ = PaperPalette::of(paper);
        rowTile_ = {};
        viewport()->update();
    }

Q_SIGNALS:
    void composed();

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(viewport());
            const double offset = verticalScrollBar()->value();
            const WritingPaperPainter sheet(paper_, metrics_, palette_);
            const double ratio = viewport()->devicePixelRatioF();
            if (rowTile_.isNull() || rowTile_.devicePixelRatio() != ratio)
                rowTile_ = sheet.rowTile(ratio);
            sheet.paint(painter, offset, viewport()->height(), event->rect(), &rowTile_);
            if (document()->isEmpty() && textCursor().block().layout()->preeditAreaText().isEmpty())
                paintHint(painter, offset);
        }
        QTextEdit::paintEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        layout_->setFocused(true);
        {
            // The text control starts a blink of its own when it gets the focus, reading the
            // flash time then and only then: a flash time of 0 for that moment keeps its timer
            // off (the caret stays on for it) and leaves the blinking to this field. Nothing
            // else hears of the moment.
            QStyleHints* hints = QGuiApplication::styleHints();
            const int flashTime = hints->cursorFlashTime();
            const QSignalBlocker quiet(hints);
            hints->setCursorFlashTime(0);
            QTextEdit::focusInEvent(event);
            hints->setCursorFlashTime(-1); // the platform's own, unless it was set otherwise
            if (hints->cursorFlashTime() != flashTime)
                hints->setCursorFlashTime(flashTime);
        }
        wakeCaret();
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        layout_->setFocused(false);
        blink_.stop();
        QTextEdit::focusOutEvent(event);
        viewport()->update();
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != blink_.timerId()) {
            QTextEdit::timerEvent(event);
            return;
        }
        caretOn_ = !caretOn_;
        // Rests after its last blink, shown.
        if (caretOn_ && --blinksLeft_ <= 0)
            blink_.stop();
        layout_->setCaretOn(caretOn_);
        // Painted at once: the blink asks for nothing more than its own rectangle.
        viewport()->repaint(caretRect());
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        QTextEdit::inputMethodEvent(event);
        wakeCaret();
        Q_EMIT composed();
    }

private:
    QRect caretRect() const { return cursorRect().adjusted(-4, -1, 4, 1); }

    void wakeCaret() {
        if (!hasFocus())
            return;
        if (!caretOn_) {
            caretOn_ = true;
            layout_->setCaretOn(true);
            viewport()->update(caretRect());
        }
        blinksLeft_ = PaperEditor::caretBlinksBeforeRest;
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        if (flashTime >= 2)
            blink_.start(flashTime / 2, this);
        else
            blink_.stop();
    }

    // "从这里开始写…" in the hint colour: one character per cell on grid papers.
    void paintHint(QPainter& painter, double offset) {
        const PaperTextLook& look = layout_->look();
        const QString hint = hintText();
        const QFont font = this->font();
        painter.setFont(font);
        painter.setPen(palette_.hint);
        const double baseline = look.baseline - offset;
        if (!look.grid) {
            painter.drawText(QPointF(look.textLeft, baseline), hint);
            return;
        }
        const double cell = metrics_.cell;
        for (qsizetype i = 0; i < hint.size(); ++i) {
            const QString character = hint.mid(i, 1);
            const double width = controller_.naturalWidth(character);
            painter.drawText(QPointF(look.textLeft + i * cell + (cell - width) / 2, baseline),
                             character);
        }
    }

    GridTextEditingController& controller_;
    PaperLayout* layout_ = nullptr;
    WritingPaper paper_ = WritingPaper::tianzige;
    PaperMetrics metrics_;
    PaperPalette palette_ = PaperPalette::of(WritingPaper::tianzige);
    QPixmap rowTile_; // one row of cells, made once per look
    QBasicTimer blink_;
    bool caretOn_ = true;
    int blinksLeft_ = 0;
};

PaperEditor::PaperEditor(QWidget* parent)
    : QWidget(parent)
    , metrics_(PaperMetrics::of(paper_, textScale_))
    , field_(new PaperField(controller_, this))
    , hbar_(new QScrollBar(Qt::Horizontal, this)) {
    layout_ = field_->paperLayout();
    styleScrollBar(hbar_);
    hbar_->hide();
    connect(hbar_, &QScrollBar::valueChanged, this, &PaperEditor::place);
    connect(field_, &QTextEdit::textChanged, this, &PaperEditor::userEdit);
    connect(field_, &QTextEdit::cursorPositionChanged, this, &PaperEditor::userEdit);
    connect(field_, &QTextEdit::selectionChanged, this, &PaperEditor::userEdit);
    connect(field_, &PaperField::composed, this, &PaperEditor::userEdit);
    setLook(paper_, font_, textScale_);
}

PaperEditor::~PaperEditor() {
    // The field's layout typesets with the controller, a member that goes before the children.
    delete field_;
}

QTextEdit* PaperEditor::field() const {
    return field_;
}

void PaperEditor::userEdit() {
    if (!applying_)
        Q_EMIT edited();
}

void PaperEditor::setLook(WritingPaper paper, PracticeFont font, double textScale) {
    const QScopedValueRollback<bool> applying(applying_, true);
    paper_ = paper;
    font_ = font;
    textScale_ = textScale;
    metrics_ = PaperMetrics::of(paper, textScale);
    const PaperPalette palette = PaperPalette::of(paper);
    const bool grid = isGridPaper(paper);

    QFont textFont = kaiText(font, metrics_.fontSize);
    if (grid) {
        GridTextSpec spec;
        spec.style = {textFont.families(), metrics_.fontSize, metrics_.cell / metrics_.fontSize,
                      palette.text};
        spec.unitWidth = metrics_.unitWidth;
        spec.measureKey = GridTextSpec::measureKeyFor(font, metrics_.fontSize, metrics_.cell);
        controller_.setSpec(spec);
        textFont = controller_.font();
    } else {
        controller_.clearSpec();
    }

    // Glyphs sit in the middle of their cell: the ink of a square character is centred there.
    const QRectF ink = QFontMetricsF(textFont).tightBoundingRect(QStringLiteral("田"));
    PaperTextLook look;
    look.grid = grid;
    look.metrics = metrics_;
    look.textLeft = paper == WritingPaper::letter ? letterInset : 0;
    // A full row of cells fits and half a cell more does not, whatever the first and the next
    // character's share of their cells (grid_text_controller.h).
    look.wrapWidth = grid ? metrics_.paperWidth + metrics_.unitWidth / 2
                          : metrics_.paperWidth - look.textLeft - 4;
    look.baseline = metrics_.cellInset() + metrics_.cell / 2.0 - ink.center().y();
    look.width = metrics_.paperWidth;
    look.text = palette.text;
    look.caret = caretColor;
    look.selection = [] { return withAlpha(AppColors::accent(), 0.4); };

    field_->setSheet(paper, metrics_);
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::Text, palette.text);
    fieldPalette.setColor(QPalette::HighlightedText, palette.text);
    field_->setPalette(fieldPalette);
    field_->setFont(textFont); // the document's font follows the field's
    layout_->setLook(look, grid ? &controller_ : nullptr);
    field_->updateGeometry();
    place();
}

QString PaperEditor::text() const {
    return field_->toPlainText();
}

void PaperEditor::setText(const QString& text) {
    const QScopedValueRollback<bool> applying(applying_, true);
    field_->setPlainText(text); // a fresh undo history
    field_->verticalScrollBar()->setValue(0);
    hbar_->setValue(0);
}

void PaperEditor::continueWriting() {
    const QScopedValueRollback<bool> applying(applying_, true);
    field_->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = field_->textCursor();
    cursor.movePosition(QTextCursor::End);
    field_->setTextCursor(cursor);
    field_->ensureCursorVisible();
}

int PaperEditor::boxWidth() const {
    return int(std::ceil(metrics_.editorWidth)) + field_->verticalScrollBar()->sizeHint().width();
}

void PaperEditor::resizeEvent(QResizeEvent*) {
    place();
}

void PaperEditor::place() {
    const int box = boxWidth();
    if (width() >= box) {
        hbar_->hide();
        hbar_->setValue(0);
        field_->setGeometry((width() - box) / 2, 0, box, height());
        return;
    }
    hbar_->setRange(0, box - width());
    hbar_->setPageStep(width());
    hbar_->setGeometry(0, height() - horizontalBarHeight, width(), horizontalBarHeight);
    hbar_->show();
    field_->setGeometry(-hbar_->value(), 0, box, std::max(0, height() - horizontalBarHeight));
}

} // namespace keyquill

#include "paper_editor.moc"
