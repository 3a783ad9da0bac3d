#pragma once

#include "models/writing_entry.h"
#include "ui/components.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace keyquill {

class HeadingRow;
class IconBtn;

// One writing entry in the list: its title (green when it is the open one), its preview in at
// most two lines and a line with its character count and last change. A tap opens it; the
// delete button after the title shows while the pointer is over the tile and on the open one.
class WritingEntryTile final : public ClickableWidget {
public:
    explicit WritingEntryTile(QWidget* parent = nullptr);

    void setEntry(const WritingEntry& entry, bool current);
    const WritingEntry& entry() const { return entry_; }
    bool isCurrent() const { return current_; }
    // Runs when the delete button is tapped.
    void setDeleteAction(std::function<void()> action);
    ClickableWidget* deleteButton() const { return delete_; }
    bool deleteButtonShown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    void placeDeleteButton();

    WritingEntry entry_;
    bool current_ = false;
    ClickableWidget* delete_;
};

// The column of the user's entries beside the paper: a header with "我的记录", the number of
// entries and a small button that starts a new one, then one tile per entry in the store's
// order, scrolling when they do not fit.
class WritingEntryList final : public QWidget {
public:
    struct Actions {
        std::function<void(const QString& id)> select;
        std::function<void(const QString& id)> remove;
        std::function<void()> create;
    };

    explicit WritingEntryList(Actions actions, QWidget* parent = nullptr);

    // Shows `entries` with the one of `currentID` marked. Tiles are made anew only when the
    // entries' ids or their order changed.
    void setEntries(const std::vector<WritingEntry>& entries,
                    const std::optional<QString>& currentID);

    const std::vector<WritingEntryTile*>& tiles() const { return tiles_; }
    WritingEntryTile* tileFor(const QString& id) const;
    IconBtn* newButton() const { return new_; }
    HeadingRow* heading() const { return heading_; }

private:
    Actions actions_;
    HeadingRow* heading_;
    IconBtn* new_;
    QScrollArea* scroll_;
    QVBoxLayout* column_;
    std::vector<WritingEntryTile*> tiles_;
};

} // namespace keyquill
