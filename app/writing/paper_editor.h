#pragma once

#include "models/practice_display.h"
#include "models/writing_paper.h"
#include "writing/grid_text_controller.h"
#include "writing/paper_metrics.h"

#include <QWidget>

#include <memory>

class QScrollBar;
class QTextEdit;

namespace keyquill {

class PaperLayout;
class PaperField;

// The body of a writing entry on exercise paper: a text editor over a painted sheet of one of
// the five papers. The user gets what any editor gives (caret, selection with mouse and
// keyboard, copy, cut, paste, undo and redo, scrolling, input-method composition); on grid
// papers every character advances exactly by its occupancy and sits centred in its cells, an
// input method's composition is underlined at half a cell per letter, and the selection is
// painted cell by cell. The sheet is centred at the top of the widget and scrolls sideways
// when the widget is narrower than the paper.
class PaperEditor : public QWidget {
    Q_OBJECT
public:
    explicit PaperEditor(QWidget* parent = nullptr);
    ~PaperEditor() override;

    // The paper, practice font and writing text scale (settings). A change sets the text anew
    // on the new paper; the text, caret and undo history stay.
    void setLook(WritingPaper paper, PracticeFont font, double textScale);
    WritingPaper paper() const { return paper_; }
    const PaperMetrics& metrics() const { return metrics_; }

    QString text() const;
    // Replaces the text on the program's behalf: `edited` is not emitted, the undo history
    // starts afresh and both scroll positions go back to the top.
    void setText(const QString& text);
    // Gives the body the focus with a collapsed caret at the end of the text.
    void continueWriting();

    // The text field itself (focus, tests, input-method events).
    QTextEdit* field() const;
    // How the text lies on the paper (tests, the screenshot tool).
    const PaperLayout& paperLayout() const { return *layout_; }
    const GridTextEditingController& gridText() const { return controller_; }
    // The sideways scroll bar, shown only while the widget is narrower than the paper.
    QScrollBar* horizontalBar() const { return hbar_; }
    // The width the paper and its vertical scroll bar take.
    int boxWidth() const;

    // Room kept below the paper for the sideways scroll bar.
    static constexpr int horizontalBarHeight = 12;
    // The text of letter paper starts right of its margin line.
    static constexpr double letterInset = 30;
    // The caret blinks at the application's flash time and comes to rest, shown, after this many
    // blinks without an edit or a caret move: a field left alone wakes nothing. An edit, a move
    // or the focus start the blinking again.
    static constexpr int caretBlinksBeforeRest = 5;

Q_SIGNALS:
    // The user changed the text, the selection or the composition.
    void edited();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void userEdit();

    WritingPaper paper_ = WritingPaper::tianzige;
    PracticeFont font_ = PracticeFont::kaiti;
    double textScale_ = 1.0;
    PaperMetrics metrics_;
    GridTextEditingController controller_;
    PaperField* field_ = nullptr;
    PaperLayout* layout_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    bool applying_ = false;
};

} // namespace keyquill
