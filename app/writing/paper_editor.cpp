#include "writing/paper_editor.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace keyquill {

// A plain field until the paper is painted under it and the text set in its cells.
PaperEditor::PaperEditor(QWidget* parent)
    : QWidget(parent)
    , metrics_(PaperMetrics::of(paper_, textScale_))
    , field_(new QTextEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    field_->setAcceptRichText(false);
    connect(field_, &QTextEdit::textChanged, this, &PaperEditor::edited);
    connect(field_, &QTextEdit::cursorPositionChanged, this, &PaperEditor::edited);
}

PaperEditor::~PaperEditor() = default;

void PaperEditor::setLook(WritingPaper paper, PracticeFont font, double textScale) {
    paper_ = paper;
    font_ = font;
    textScale_ = textScale;
    metrics_ = PaperMetrics::of(paper, textScale);
}

QString PaperEditor::text() const {
    return field_->toPlainText();
}

void PaperEditor::setText(const QString& text) {
    const QSignalBlocker blocker(field_);
    field_->setPlainText(text);
}

void PaperEditor::continueWriting() {
    field_->setFocus();
    field_->moveCursor(QTextCursor::End);
}

} // namespace keyquill
