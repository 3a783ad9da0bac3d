/*
 * Arranges child widgets in equal columns whose number follows the width. The widget hands its
 * work to a private QLayout, where place() both measures and positions: heightForWidth runs it
 * without moving anything and setGeometry runs it again to apply the result, so the height
 * promised and the height used agree. Column count and tile width come from GridMetrics. The bleed
 * widens each child beyond its tile without changing the tile grid.
 */
#include "ui/responsive_grid.h"

#include <QLayout>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>
#include <vector>

namespace keyquill {

class ResponsiveGrid::Layout final : public QLayout {
public:
    Layout(double minTileWidth, int spacing, int maxColumns, QWidget* parent)
        : QLayout(parent)
        , minTile_(minTileWidth)
        , gap_(spacing)
        , maxColumns_(maxColumns) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~Layout() override {
        // Deletes the layout items only; the widgets belong to their parent widget.
        while (!items_.empty())
            delete takeAt(0);
    }

    void addItem(QLayoutItem* item) override {
        items_.push_back(item);
        invalidate();
    }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        // Qt walks a layout by index until it gets null, so an index out of range is a normal end
        // and not an error.
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem* item = items_[size_t(index)];
        items_.erase(items_.begin() + index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        const int w = int(std::ceil(minTile_));
        // The height of the grid when it is just one minimum tile wide.
        return {w, heightForWidth(w)};
    }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }
    int columns(int width) const {
        // Takes the outer width and removes the bleed itself, so callers must not subtract it
        // first.
        return metrics().columns(width - bleed_.left() - bleed_.right());
    }
    GridMetrics metrics() const { return {minTile_, double(gap_), maxColumns_}; }
    void setBleed(const QMargins& bleed) {
        bleed_ = bleed;
        invalidate();
    }

private:
    static int itemHeight(QLayoutItem* item, int width) {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }

    // Lays the visible items out in `rect` (or only measures them) and returns the height used.
    int place(const QRect& outer, bool apply) const {
        const QRect rect = outer.marginsRemoved(bleed_);
        std::vector<QLayoutItem*> visible;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty())
                visible.push_back(item);
        if (visible.empty())
            return 0;
        const int cols = columns(outer.width());
        const int bleedW = bleed_.left() + bleed_.right(), bleedH = bleed_.top() + bleed_.bottom();
        // Unlike columns(), this takes the width already reduced by the bleed.
        const double tile = metrics().tileWidth(rect.width(), cols);
        // Whole-pixel edges that add up to the width exactly.
        auto left = [&](int c) { return rect.x() + int(std::lround(c * (tile + gap_))); };
        // Rounding the edges and not the widths keeps errors from adding up: tiles of 26.67 with a
        // gap of 10 cover 0 to 27, 37 to 63 and 73 to 100.
        auto right = [&](int c) { return rect.x() + int(std::lround(c * (tile + gap_) + tile)); };
        int y = rect.y();
        for (size_t start = 0; start < visible.size(); start += size_t(cols)) {
            const size_t end = std::min(visible.size(), start + size_t(cols));
            int rowHeight = 0;
            for (size_t i = start; i < end; ++i) {
                const int c = int(i - start);
                // A child is measured at the width it will really cover, bleed included, and its
                // vertical bleed is taken off again to get the height of the tile.
                rowHeight = std::max(rowHeight,
                                     itemHeight(visible[i], right(c) - left(c) + bleedW) - bleedH);
            }
            if (apply) {
                for (size_t i = start; i < end; ++i) {
                    const int c = int(i - start);
                    visible[i]->setGeometry(
                        QRect(left(c), y, right(c) - left(c), rowHeight).marginsAdded(bleed_));
                }
            }
            // The gap goes between rows only, not after the last one.
            y += rowHeight + (end < visible.size() ? gap_ : 0);
        }
        // Rows of 80 and 60 with a gap of 10 and a bleed of 5 above and below need 150 + 10 = 160.
        return y - rect.y() + bleedH;
    }

    std::vector<QLayoutItem*> items_;
    double minTile_;
    int gap_;
    int maxColumns_;
    QMargins bleed_;
};

ResponsiveGrid::ResponsiveGrid(double minTileWidth, int spacing, int maxColumns, QWidget* parent)
    : QWidget(parent)
    , layout_(new Layout(minTileWidth, spacing, maxColumns, this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ResponsiveGrid::setBleed(const QMargins& bleed) {
    layout_->setBleed(bleed);
}

void ResponsiveGrid::addWidget(QWidget* widget) {
    layout_->addWidget(widget);
}

void ResponsiveGrid::clear() {
    // The item leaves the layout before its widget is deleted, so the layout never holds a dead
    // one. Deletion is immediate, so a child must not trigger this from its own event handler.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

int ResponsiveGrid::count() const {
    return layout_->count();
}

QWidget* ResponsiveGrid::widgetAt(int index) const {
    QLayoutItem* item = layout_->itemAt(index);
    return item ? item->widget() : nullptr;
}

int ResponsiveGrid::columnCount() const {
    return layout_->columns(width());
}

} // namespace keyquill
