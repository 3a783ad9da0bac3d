/*
 * Draws the user's writing entries as a scrolling column of tiles and passes taps on to callbacks.
 * `setEntries()` is the way data comes in: it updates the count, rebuilds the tiles only when the
 * ids or their order differ, then hands each tile its entry and whether it is the current one. A
 * tile's current and hover state together decide its ground and whether its delete button shows,
 * and that in turn decides how much width the title gets. Selecting, deleting and creating change
 * nothing here; the owner reacts through the actions and calls `setEntries()` again.
 */
#include "writing/writing_entry_list.h"

#include "theme/app_theme.h"
#include "theme/format.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/divider.h"
#include "ui/heading_row.h"
#include "ui/mode_presentation.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

namespace {

// Shared by `sizeHint()`, `placeDeleteButton()` and `paintEvent()`, so that the measured height,
// the button and the painted text agree.
constexpr double padX = 12;
constexpr double padY = 10;
constexpr int deleteSize = 24;

QFont titleFont() {
    return appText(13, QFont::DemiBold);
}
QFont previewFont() {
    return appText(11);
}
QFont metaFont() {
    return appText(10);
}

// The bin after a tile's title: red, stronger while the pointer is over the tile.
class DeleteButton final : public ClickableWidget {
public:
    explicit DeleteButton(WritingEntryTile* tile)
        : ClickableWidget(tile)
        , tile_(tile) {
        setToolTip(QStringLiteral("删除"));
        setAccessibleName(QStringLiteral("删除"));
        setFixedSize(deleteSize, deleteSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool strong = tile_->isHovered() || isHovered();
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(scaleAlpha(AppColors::red(), 0.1));
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        p.setOpacity(strong ? 0.85 : 0.45);
        paintIcon(p, QRectF(rect()), QStringLiteral("trash-2"), 14, AppColors::red());
    }
    // The bin's strength depends on both hover states, so the whole tile is repainted, which
    // includes the button lying on it.
    void hoverChanged() override { tile_->update(); }

private:
    WritingEntryTile* tile_;
};

} // namespace

// --- WritingEntryTile ---

WritingEntryTile::WritingEntryTile(QWidget* parent)
    : ClickableWidget(parent)
    , delete_(new DeleteButton(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A child widget would otherwise appear together with its parent, although a new tile is
    // neither current nor hovered.
    delete_->hide();
}

// Does nothing when neither the entry nor the mark changed, so a refresh of the whole list
// repaints only the tiles that differ. `hoverChanged()` is called although the pointer did not
// move, because a change of `current_` can show or hide the delete button.
void WritingEntryTile::setEntry(const WritingEntry& entry, bool current) {
    if (entry == entry_ && current == current_)
        return;
    entry_ = entry;
    current_ = current;
    setAccessibleName(entry_.displayTitle());
    hoverChanged();
    update();
}

void WritingEntryTile::setDeleteAction(std::function<void()> action) {
    delete_->setAction(std::move(action));
}

// Asks for the button's own hidden flag rather than `isVisible()`, which would be false as long as
// the tile or a parent of it is not on screen.
bool WritingEntryTile::deleteButtonShown() const {
    return !delete_->isHidden();
}

// Adds up the same steps that `paintEvent()` walks down with `y`: padding, title, gap of 4, two
// preview lines, gap of 4, meta line, padding. A change to one needs the same change in the other.
// Two preview lines are counted even for a short preview, so tiles have equal heights; rounding up
// keeps the last line from being cut.
QSize WritingEntryTile::sizeHint() const {
    const double h = padY + QFontMetricsF(titleFont()).height() + 4 +
                     2 * QFontMetricsF(previewFont()).lineSpacing() + 4 +
                     QFontMetricsF(metaFont()).height() + padY;
    return {200, int(std::ceil(h))};
}

// Lets the tile shrink to a width of 80, where the title and meta line are elided, but never below
// its full height.
QSize WritingEntryTile::minimumSizeHint() const {
    return {80, sizeHint().height()};
}

void WritingEntryTile::hoverChanged() {
    delete_->setVisible(current_ || isHovered());
}

void WritingEntryTile::resizeEvent(QResizeEvent*) {
    placeDeleteButton();
}

// The button reaches 4 pixels into the right padding and is centred on the title line. In a tile
// 200 wide, x is 200 - 12 - 24 + 4 = 168; with a title 20 high, y is 10 + 10 - 12 = 8.
void WritingEntryTile::placeDeleteButton() {
    const double titleH = QFontMetricsF(titleFont()).height();
    delete_->move(width() - int(padX) - deleteSize + 4, int(padY + titleH / 2 - deleteSize / 2.0));
}

void WritingEntryTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    // Half a pixel inwards, so that the border 1 pixel wide falls on whole pixels and stays inside
    // the widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = ThemeTokens::activeMetrics().controlRadius;
    const QColor green = AppColors::green();
    if (current_) {
        p.setPen(QPen(scaleAlpha(green, 0.45), 1));
        p.setBrush(scaleAlpha(green, 0.1));
        p.drawRoundedRect(body, radius, radius);
    } else if (isHovered()) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.muted);
        p.drawRoundedRect(body, radius, radius);
    }

    const QFont tf = titleFont(), pf = previewFont(), mf = metaFont();
    const QFontMetricsF tfm(tf), pfm(pf), mfm(mf);
    const double left = padX;
    const double full = width() - 2 * padX;
    double y = padY;
    // Leaves room for the button only while it shows. In a tile 200 wide the title gets 176
    // pixels, or 150 beside the button; it then ends at 162, before the button's edge at 168.
    const double titleW = deleteButtonShown() ? full - deleteSize - 2 : full;
    p.setFont(tf);
    p.setPen(current_ ? green : pal.textPrimary);
    p.drawText(QRectF(left, y, titleW, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(entry_.displayTitle(), Qt::ElideRight, titleW));
    y += tfm.height() + 4;

    p.setFont(pf);
    p.setPen(pal.textSecondary);
    paintWrappedText(p, QRectF(left, y, full, 2 * pfm.lineSpacing()), entry_.preview(), 2);
    y += 2 * pfm.lineSpacing() + 4;

    p.setFont(mf);
    p.setPen(pal.textFaint);
    const QString meta = QStringLiteral("%1 字符 · %2")
                             .arg(entry_.characterCount())
                             .arg(formatRecordDate(entry_.updatedAt));
    p.drawText(QRectF(left, y, full, mfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               mfm.elidedText(meta, Qt::ElideRight, full));
}

// --- WritingEntryList ---

WritingEntryList::WritingEntryList(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , heading_(
          new HeadingRow(QStringLiteral("我的记录"), QStringLiteral("0"), HeadingRow::card, this))
    , new_(new IconBtn(QStringLiteral("plus"), QStringLiteral("新建一篇"), this))
    , scroll_(new QScrollArea(this)) {
    setObjectName(QStringLiteral("entryList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(6, 0, 0, 0);
    head->setSpacing(10);
    head->addWidget(heading_, 1);
    new_->setObjectName(QStringLiteral("newEntrySmall"));
    // The callbacks are optional: calling an empty `std::function` would throw, hence the test
    // here and in the tiles' actions.
    new_->setAction([this] {
        if (actions_.create)
            actions_.create();
    });
    head->addWidget(new_);
    layout->addLayout(head);
    layout->addWidget(new Divider(this));

    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);
    // The stretch stays the last item and takes up the spare height, so a few tiles gather at the
    // top.
    column_->addStretch(1);
    scroll_->setWidget(content);
    // The content follows the width of the viewport, so tiles narrow with the list instead of
    // needing the horizontal bar that is turned off below.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollArea(scroll_);
    layout->addWidget(scroll_, 1);
}

// Null when no tile has this id. The pointer is good only until `setEntries()` rebuilds the tiles.
WritingEntryTile* WritingEntryList::tileFor(const QString& id) const {
    for (WritingEntryTile* tile : tiles_)
        if (tile->entry().id == id)
            return tile;
    return nullptr;
}

void WritingEntryList::setEntries(const std::vector<WritingEntry>& entries,
                                  const std::optional<QString>& currentID) {
    heading_->setCaption(QString::number(entries.size()));
    // The sizes are compared first, which keeps `tiles_[i]` in range in the loop; the loop ends at
    // the first id that differs. Two empty lists count as equal.
    bool sameMembers = entries.size() == tiles_.size();
    for (std::size_t i = 0; sameMembers && i < entries.size(); ++i)
        sameMembers = tiles_[i]->entry().id == entries[i].id;
    if (!sameMembers) {
        // Later: the tile whose tap led here may still be running its action.
        for (WritingEntryTile* tile : tiles_) {
            column_->removeWidget(tile);
            tile->hide();
            tile->deleteLater();
        }
        tiles_.clear();
        QWidget* content = scroll_->widget();
        for (const WritingEntry& entry : entries) {
            auto* tile = new WritingEntryTile(content);
            // Copied for the callbacks, which outlive this call and perhaps the caller's vector.
            const QString id = entry.id;
            tile->setObjectName(QStringLiteral("entry:") + id);
            tile->setAction([this, id] {
                if (actions_.select)
                    actions_.select(id);
            });
            tile->setDeleteAction([this, id] {
                if (actions_.remove)
                    actions_.remove(id);
            });
            // Inserted before the trailing stretch, which keeps the tiles in the order of
            // `entries`.
            column_->insertWidget(column_->count() - 1, tile);
            tiles_.push_back(tile);
        }
    }
    // Here there is one tile per entry in the same order, whether rebuilt or kept, so one index
    // serves both. Without a current id no tile is marked.
    for (std::size_t i = 0; i < entries.size(); ++i)
        tiles_[i]->setEntry(entries[i], currentID && *currentID == entries[i].id);
}

} // namespace keyquill
