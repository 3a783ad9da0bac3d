/*
 * Places items in rows that wrap at the available width. One routine, arrange, serves both
 * measuring and placing, so the height reported for a width matches the rows later laid out in it.
 * The layout owns the items it holds, and changes to the list invalidate it.
 */
#include "ui/flow_layout.h"

#include <algorithm>

namespace keyquill {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing)
    : QLayout(parent)
    , spacing_(spacing)
    , runSpacing_(runSpacing < 0 ? spacing : runSpacing) {
    // arrange starts at the rect's own corner and takes no account of margins, so they are set to
    // zero.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

// Hands the item over to the caller, who must delete it; the destructor frees only those still in
// the list.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

// The preferred size is everything in a single row; wrapping shows only through heightForWidth.
QSize FlowLayout::sizeHint() const {
    int w = 0, h = 0;
    for (const QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        w += (w ? spacing_ : 0) + s.width();
        h = std::max(h, s.height());
    }
    return {w, h};
}

QSize FlowLayout::minimumSize() const {
    QSize s;
    for (const QLayoutItem* item : items_)
        s = s.expandedTo(item->minimumSize());
    return s;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x(), y = rect.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // QRect::right() is the last column inside, hence the + 1. With width 100, spacing 10 and
        // items 45 wide, the second ends at 55 + 45 = 100 and still fits; the third wraps. An item
        // at the row's start never wraps, even when it is too wide.
        if (x > rect.x() && x + s.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + runSpacing_;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + spacing_;
        rowHeight = std::max(rowHeight, s.height());
    }
    return y + rowHeight - rect.y();
}

} // namespace keyquill
