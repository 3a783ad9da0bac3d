#include "writing/paper_layout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace keyquill {

namespace {

// A paragraph's typesetting travels with the paragraph itself.
class BlockTypesetting final : public QTextBlockUserData {
public:
    explicit BlockTypesetting(GridTypesetting set)
        : set(std::move(set)) {}
    GridTypesetting set;
};

// Tabs are placed by letter spacing like every other piece (grid_text_controller.h): their own
// width from the tab stops must be next to nothing, and a stop every 64th of a pixel gives that.
constexpr double tabStop = 1.0 / 64;

} // namespace

PaperLayout::PaperLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document) {
    // The document's width never changes how it is laid out: the editor need not lay it out
    // again when it is resized.
    setProperty("contentHasAlignment", false);
}

PaperLayout::~PaperLayout() = default;

void PaperLayout::setLook(const PaperTextLook& look, GridTextEditingController* controller) {
    look_ = look;
    controller_ = look.grid ? controller : nullptr;
    // Lays every paragraph out again without touching the text or its undo history.
    document()->markContentsDirty(0, document()->characterCount());
}

int PaperLayout::rowCount() const {
    return std::max(1, document()->lineCount());
}

double PaperLayout::cellTop(int row) const {
    return row * look_.metrics.rowPitch + look_.metrics.cellInset();
}

const GridTypesetting* PaperLayout::typesetting(const QTextBlock& block) const {
    const auto* data = dynamic_cast<const BlockTypesetting*>(block.userData());
    return data ? &data->set : nullptr;
}

int PaperLayout::toLayoutIndex(const QTextLayout& layout, int relative) {
    const QString preedit = layout.preeditAreaText();
    if (!preedit.isEmpty() && relative > layout.preeditAreaPosition())
        return relative + int(preedit.size());
    return relative;
}

void PaperLayout::layoutBlock(const QTextBlock& block) const {
    QTextLayout* tl = block.layout();
    QTextBlock handle = block;
    const GridTypesetting* set = nullptr;
    if (controller_) {
        QString text = block.text();
        const QString preedit = tl->preeditAreaText();
        const int at = tl->preeditAreaPosition();
        if (!preedit.isEmpty())
            text.insert(at, preedit);
        auto* data = new BlockTypesetting(
            preedit.isEmpty() ? controller_->typeset(text)
                              : controller_->typeset(text, at, at + preedit.size()));
        tl->setFormats(data->set.runs);
        handle.setUserData(data);
        set = &data->set;
    } else if (block.userData()) {
        // Back from grid paper: the typeset runs go; an input method's own formats stay.
        handle.setUserData(nullptr);
        tl->clearFormats();
    }

    // The shaped glyphs are kept after the layout: without them every later question (the caret's
    // x, the line of a position, the paint) itemizes and shapes the paragraph again.
    tl->setCacheEnabled(true);

    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignLeft);
    if (set)
        option.setTabStopDistance(tabStop);
    tl->setTextOption(option);

    const double pitch = look_.metrics.rowPitch;
    int lines = 0;
    tl->beginLayout();
    for (QTextLine line = tl->createLine(); line.isValid(); line = tl->createLine()) {
        double x = look_.textLeft;
        double width = look_.wrapWidth;
        const auto first = std::size_t(line.textStart());
        if (set && first < set->lead.size()) {
            x += set->lead[first];
            // Tabs that open a line take their cells out of the width left for the rest.
            for (auto k = std::size_t(set->plan.pieceAt[first]);
                 k < set->plan.pieces.size() && set->plan.pieces[k].codePoint == U'\t'; ++k)
                width -= set->advanceBefore[k + 1] - set->advanceBefore[k];
        }
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(x, lines * pitch + look_.baseline - line.ascent()));
        ++lines;
    }
    tl->endLayout();
    tl->setPosition(QPointF(0, 0));
    handle.setLineCount(std::max(1, lines));
}

void PaperLayout::documentChanged(int from, int /*charsRemoved*/, int charsAdded) {
    QTextDocument* doc = document();
    const int rowsBefore = doc->lineCount();
    QTextBlock block = doc->findBlock(from);
    if (!block.isValid())
        block = doc->lastBlock();
    QTextBlock last = doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();

    // The lines of the first paragraph as they were: those that end before the edit and break at
    // the same places again show the same text, and need no repaint.
    const QTextBlock first = block;
    const int edit = from - block.position();
    QList<std::pair<int, int>> linesBefore;
    {
        const QTextLayout* tl = block.layout();
        linesBefore.reserve(tl->lineCount());
        for (int i = 0; i < tl->lineCount(); ++i)
            linesBefore.append({tl->lineAt(i).textStart(), tl->lineAt(i).textLength()});
    }

    for (; block.isValid(); block = block.next()) {
        layoutBlock(block);
        if (block == last)
            break;
    }

    int same = 0;
    {
        const QTextLayout* tl = first.layout();
        const bool composing = !tl->preeditAreaText().isEmpty();
        for (; !composing && same < tl->lineCount() && same < linesBefore.size(); ++same) {
            const QTextLine line = tl->lineAt(same);
            const std::pair<int, int> now{line.textStart(), line.textLength()};
            if (now != linesBefore[same] || now.first + now.second >= edit)
                break;
        }
    }
    // The row above the first changed one as well: the cells of its last character take a
    // mixed-script gap from the character after it.
    const int firstRow = first.firstLineNumber() + std::max(0, same - 1);

    // Rows below move only when the number of rows changed.
    const double pitch = look_.metrics.rowPitch;
    const double top = firstRow * pitch;
    if (doc->lineCount() != rowsBefore) {
        Q_EMIT documentSizeChanged(documentSize());
        Q_EMIT update(QRectF(0, top, 1e9, 1e9));
    } else {
        const int endRow = last.firstLineNumber() + last.lineCount();
        Q_EMIT update(QRectF(0, top, 1e9, (endRow - firstRow) * pitch));
    }
}

QSizeF PaperLayout::documentSize() const {
    return {look_.width, double(rowCount()) * look_.metrics.rowPitch};
}

QRectF PaperLayout::frameBoundingRect(QTextFrame*) const {
    return {QPointF(0, 0), documentSize()};
}

QRectF PaperLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid())
        return {};
    if (block.layout()->lineCount() == 0)
        layoutBlock(block);
    const double pitch = look_.metrics.rowPitch;
    return {0, block.firstLineNumber() * pitch, look_.width, block.lineCount() * pitch};
}

int PaperLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    QTextDocument* doc = document();
    const double pitch = look_.metrics.rowPitch;
    const int row = int(std::floor(point.y() / pitch));
    if (row < 0)
        return accuracy == Qt::ExactHit ? -1 : 0;
    if (row >= rowCount())
        return accuracy == Qt::ExactHit ? -1 : doc->characterCount() - 1;
    const QTextBlock block = doc->findBlockByLineNumber(row);
    if (!block.isValid())
        return -1;
    const QTextLayout* tl = block.layout();
    if (tl->lineCount() == 0)
        layoutBlock(block);
    const QTextLine line = tl->lineAt(row - block.firstLineNumber());
    if (!line.isValid())
        return block.position();
    if (accuracy == Qt::ExactHit &&
        (point.x() < line.x() || point.x() > line.x() + line.naturalTextWidth()))
        return -1;
    int index = line.xToCursor(point.x());
    // Inside an input method's composition: the composition's start.
    const QString preedit = tl->preeditAreaText();
    const int at = tl->preeditAreaPosition();
    if (!preedit.isEmpty() && index > at)
        index = std::max(at, index - int(preedit.size()));
    return block.position() + index;
}

QRectF PaperLayout::cellsOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const GridTypesetting* set = typesetting(block);
    if (!set)
        return {};
    const QTextLayout* tl = block.layout();
    const int index = toLayoutIndex(*tl, position - block.position());
    if (index < 0 || std::size_t(index) >= set->plan.pieceAt.size())
        return {};
    const QTextLine line = tl->lineForTextPosition(index);
    if (!line.isValid())
        return {};
    const int pieceIndex = set->plan.pieceAt[std::size_t(index)];
    const GridPiece& piece = set->plan.pieces[std::size_t(pieceIndex)];
    const int lineStart = set->plan.pieceAt[std::size_t(line.textStart())];
    const double x = look_.textLeft + set->advanceBefore[std::size_t(pieceIndex)] -
                     set->advanceBefore[std::size_t(lineStart)];
    const int row = block.firstLineNumber() + line.lineNumber();
    return {x, double(row) * look_.metrics.rowPitch,
            (piece.units + piece.gapAfter) * look_.metrics.unitWidth,
            double(look_.metrics.rowPitch)};
}

void PaperLayout::paintSelection(QPainter& painter, const QTextBlock& block, double top, int start,
                                 int end, const QRectF& clip, const QBrush& brush) const {
    const QTextLayout* tl = block.layout();
    const int from = toLayoutIndex(*tl, std::max(0, start - block.position()));
    const int to = toLayoutIndex(*tl, std::min(end - block.position(), block.length() - 1));
    if (to <= from)
        return;
    const double pitch = look_.metrics.rowPitch;
    const GridTypesetting* set = controller_ ? typesetting(block) : nullptr;
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const double rowTop = top + i * pitch;
        if (rowTop > clip.bottom() || rowTop + pitch < clip.top())
            continue;
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const int a = std::max(from, lineStart);
        const int b = std::min(to, lineEnd);
        if (b <= a)
            continue;
        if (!set) {
            // Flowing text: one band per line, the height of the line.
            const double x0 = line.cursorToX(a);
            const double x1 = line.cursorToX(b);
            painter.fillRect(
                QRectF(x0, rowTop + look_.metrics.cellInset(), x1 - x0, look_.metrics.cell), brush);
            continue;
        }
        // Grid paper: every selected character's cells, its gap included, the full row high.
        const auto& pieces = set->plan.pieces;
        const std::size_t first = std::size_t(set->plan.pieceAt[std::size_t(lineStart)]);
        const double origin = look_.textLeft - set->advanceBefore[first];
        for (std::size_t k = std::size_t(set->plan.pieceAt[std::size_t(a)]);
             k < pieces.size() && pieces[k].start < b; ++k) {
            const GridPiece& piece = pieces[k];
            if (piece.units == 0 || piece.start < a)
                continue;
            painter.fillRect(QRectF(origin + set->advanceBefore[k], rowTop,
                                    (piece.units + piece.gapAfter) * look_.metrics.unitWidth,
                                    pitch),
                             brush);
        }
    }
}

void PaperLayout::paintCaret(QPainter& painter, const QTextBlock& block, double top,
                             int index) const {
    const QTextLayout* tl = block.layout();
    const QTextLine line = tl->lineForTextPosition(index);
    if (!line.isValid())
        return;
    const double x = line.cursorToX(index);
    // Within the cell (the line on flowing paper), and never outside the line's own box, which is
    // what the field repaints when the caret blinks.
    const double rowTop = top + line.lineNumber() * look_.metrics.rowPitch;
    const double cellTop = rowTop + look_.metrics.cellInset();
    const double y0 = std::max(cellTop, top + line.y());
    const double y1 = std::min(cellTop + look_.metrics.cell, top + line.y() + line.height());
    const int width = std::max(1, property("cursorWidth").toInt());
    painter.fillRect(QRectF(x, y0, width, y1 - y0), look_.caret);
}

void PaperLayout::draw(QPainter* painter, const PaintContext& context) {
    QTextDocument* doc = document();
    const double pitch = look_.metrics.rowPitch;
    const QRectF clip = context.clip.isValid()
                            ? context.clip
                            : QRectF(0, 0, documentSize().width(), documentSize().height());
    const int firstRow = std::clamp(int(std::floor(clip.top() / pitch)), 0, rowCount() - 1);

    // The field's own selection is the last one of the context (no extra selections are used).
    int selStart = -1;
    int selEnd = -1;
    QBrush selBrush;
    if (!context.selections.isEmpty()) {
        const Selection& sel = context.selections.constLast();
        selStart = sel.cursor.selectionStart();
        selEnd = sel.cursor.selectionEnd();
        selBrush = controller_ ? QBrush(look_.selection ? look_.selection() : QColor())
                               : sel.format.background();
        if (controller_ && !focused_)
            selStart = selEnd = -1;
    }

    painter->save();
    painter->setPen(look_.text);
    for (QTextBlock block = doc->findBlockByLineNumber(firstRow); block.isValid();
         block = block.next()) {
        const double top = block.firstLineNumber() * pitch;
        if (top > clip.bottom())
            break;
        QTextLayout* tl = block.layout();
        if (tl->lineCount() == 0)
            layoutBlock(block);
        const int blockStart = block.position();
        const int blockLength = block.length();
        if (selStart < selEnd && selStart < blockStart + blockLength && selEnd > blockStart)
            paintSelection(*painter, block, top, selStart, selEnd, clip, selBrush);

        painter->setPen(look_.text);
        tl->draw(painter, QPointF(0, top), {}, clip);

        const int cursor = caretOn_ ? context.cursorPosition : -1;
        if (cursor >= blockStart && cursor < blockStart + blockLength)
            paintCaret(*painter, block, top, cursor - blockStart);
        else if (cursor < -1 && !tl->preeditAreaText().isEmpty())
            paintCaret(*painter, block, top, tl->preeditAreaPosition() - (cursor + 2));
    }
    painter->restore();
}

} // namespace keyquill
