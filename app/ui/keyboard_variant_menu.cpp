/*
 * The constructor turns the variants into a flat list of rows with fixed tops and heights;
 * painting, hit testing and itemRect all read that list, so they agree on where a row is. Row tops
 * count from the body's edge, and rowRect adds the shadow margins to reach widget coordinates.
 * Mouse and keys share one highlight, hover_, which is a row index or -1 for none. A choice from
 * either goes through choose, which closes the window before it runs the callback.
 */
#include "ui/keyboard_variant_menu.h"

#include "models/keyboard_layout.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/components.h"
#include "ui/compositing.h"
#include "ui/soft_shadow.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace keyquill {

namespace {
constexpr double headingHeight = 26;
constexpr double itemHeight = 48;
constexpr double dividerHeight = 16;
constexpr double verticalPadding = 6;
constexpr double radius = 12;
constexpr double shadowBlur = 14; // elevation 6
constexpr double shadowDrop = 4;
constexpr double rowInset = 6; // hover fill inset from the body's sides
constexpr double textLeft = 12;
constexpr double checkSlot = 18;

// Both the heading shown and the value compared with keyboardVariantGroup: a text that function
// never returns would put every variant under the compact heading.
const QString fullGroup = QStringLiteral("全尺寸");
const QString compactGroup = QStringLiteral("紧凑");
} // namespace

// The shadow is shifted down, so room moves from the top to the bottom: blur 14 and drop 4 give 14
// at the sides, 10 above and 18 below.
QMargins KeyboardVariantMenu::shadowMargins() {
    const int b = int(shadowBlur);
    return {b, b - int(shadowDrop), b, b + int(shadowDrop)};
}

KeyboardVariantMenu::KeyboardVariantMenu(KeyboardVariant current,
                                         std::function<void(KeyboardVariant)> onChosen,
                                         QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , current_(current)
    , onChosen_(std::move(onChosen)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A menu serves for one opening: closing it also schedules its deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, move events come only while a button is held and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    double y = verticalPadding;
    // Each row starts where the one before ended: the first heading is at 6, the row after it at 6
    // + 26 = 32.
    auto add = [&](RowKind kind, QString text, std::optional<KeyboardVariant> v, double h) {
        rows_.push_back(Row{kind, std::move(text), v, y, h});
        y += h;
    };
    // Full-size variants first, then the compact ones, each in their order.
    add(RowKind::heading, fullGroup, std::nullopt, headingHeight);
    for (KeyboardVariant v : allKeyboardVariants)
        if (keyboardVariantGroup(v) == fullGroup)
            add(RowKind::variant, keyboardVariantLabel(v), v, itemHeight);
    add(RowKind::divider, {}, std::nullopt, dividerHeight);
    add(RowKind::heading, compactGroup, std::nullopt, headingHeight);
    // The test is "not full size" rather than "compact", so a variant of some other group is still
    // listed.
    for (KeyboardVariant v : allKeyboardVariants)
        if (keyboardVariantGroup(v) != fullGroup)
            add(RowKind::variant, keyboardVariantLabel(v), v, itemHeight);
    y += verticalPadding;

    const QMargins m = shadowMargins();
    // Four variants make a body of 6 + 26 + 4 * 48 + 16 + 26 + 6 = 272, so the window is 314 x 300
    // with its margins.
    resize(menuWidth + m.left() + m.right(), int(std::ceil(y)) + m.top() + m.bottom());
    // The highlight starts on the current variant, so the arrow keys move from there. Headings and
    // dividers hold no variant and cannot match.
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].variant == current_)
            hover_ = i;
}

void KeyboardVariantMenu::popup(QPoint bodyTopLeft) {
    const QMargins m = shadowMargins();
    // From the body's corner to the window's: a body wanted at (100, 100) puts the window at (86,
    // 90).
    QPoint pos = bodyTopLeft - QPoint(m.left(), m.top());
    if (const QScreen* screen = QGuiApplication::screenAt(bodyTopLeft)) {
        const QRect avail = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a
        // window 314 wide may start at 1606 at most. The inner max keeps the upper bound from
        // falling below the lower, which std::clamp forbids; a window wider than the screen then
        // sits at its left edge.
        pos.setX(
            std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() - width() + 1)));
        pos.setY(
            std::clamp(pos.y(), avail.top(), std::max(avail.top(), avail.bottom() - height() + 1)));
    }
    move(pos);
    maskUnlessComposited(this, QRectF(rect()).marginsRemoved(QMarginsF(m)), radius);
    show();
    setFocus(Qt::PopupFocusReason);
}

QRectF KeyboardVariantMenu::rowRect(const Row& row) const {
    const QMargins m = shadowMargins();
    return QRectF(m.left(), m.top() + row.top, menuWidth, row.height);
}

QRect KeyboardVariantMenu::itemRect(KeyboardVariant variant) const {
    for (const Row& row : rows_)
        if (row.variant == variant)
            return rowRect(row).toRect();
    // An empty rectangle tells the caller that no row holds this variant.
    return {};
}

// Headings, dividers and the shadow give -1, which setHover takes as no highlight and choose
// ignores.
int KeyboardVariantMenu::rowAt(QPoint pos) const {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].kind == RowKind::variant && rowRect(rows_[size_t(i)]).contains(pos))
            return i;
    return -1;
}

void KeyboardVariantMenu::setHover(int row) {
    if (row == hover_)
        return;
    hover_ = row;
    update();
}

// Steps to the next variant row in the given direction, wrapping at the ends and passing over
// headings and dividers; the loop tries each row at most once.
void KeyboardVariantMenu::moveHover(int step) {
    const int n = int(rows_.size());
    int i = hover_;
    for (int k = 0; k < n; ++k) {
        // With no highlight, going down starts from -1 and going up from n, so the first row tried
        // is 0 or n - 1. With 7 rows, down from row 6 gives (6 + 1 + 7) % 7 = 0, a heading, so the
        // search goes on to row 1. Adding n keeps the left side of % from being negative.
        i = ((i < 0 ? (step > 0 ? -1 : n) : i) + step + n) % n;
        if (rows_[size_t(i)].kind == RowKind::variant) {
            setHover(i);
            return;
        }
    }
}

void KeyboardVariantMenu::choose(int row) {
    // Also guards the dereference below: only variant rows hold a value.
    if (row < 0 || rows_[size_t(row)].kind != RowKind::variant)
        return;
    const KeyboardVariant v = *rows_[size_t(row)].variant;
    auto onChosen = onChosen_; // closing deletes this menu later; keep the callback
    close();
    if (onChosen)
        onChosen(v);
}

void KeyboardVariantMenu::mouseMoveEvent(QMouseEvent* event) {
    setHover(rowAt(event->position().toPoint()));
}

void KeyboardVariantMenu::leaveEvent(QEvent*) {
    // With the highlight gone, Enter does nothing until the pointer or an arrow key sets it again.
    setHover(-1);
}

QRectF KeyboardVariantMenu::bodyRect() const {
    return QRectF(rect()).marginsRemoved(QMarginsF(shadowMargins()));
}

// This replaces QWidget's handler, which closes a popup on a press outside it, so the closing has
// to happen here.
void KeyboardVariantMenu::mousePressEvent(QMouseEvent* event) {
    // The shadow is outside the menu: a press there dismisses it like one elsewhere.
    if (!bodyRect().contains(event->position()))
        close();
}

void KeyboardVariantMenu::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The row under the pointer at release counts, so a press can still be dragged to another row,
    // or off the body to choose nothing.
    if (bodyRect().contains(pos))
        choose(rowAt(pos));
}

void KeyboardVariantMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Up:
        moveHover(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Tab:
        moveHover(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(hover_);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void KeyboardVariantMenu::paintEvent(QPaintEvent*) {
    const AppPalette& pal = activePalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect();

    // The blur spreads a little past the room the window keeps for it; the window cuts it.
    paintSoftShadow(
        p, body, {radius, 1.5 * shadowBlur, shadowDrop, QColor(0, 0, 0, isDarkTheme() ? 110 : 40)});
    p.setPen(QPen(pal.border, 1));
    p.setBrush(pal.card);
    // Half a pixel inward, the 1-pixel border lies wholly inside the body instead of straddling
    // its edge.
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const QFont headingFont = appText(10, QFont::DemiBold);
    const QFont labelFont = appText(12, QFont::Medium);
    const QFont currentFont = appText(12, QFont::Bold);
    const QFont descriptionFont = appText(9.5);
    const QFontMetricsF descriptionMetrics(descriptionFont);
    const double radiusControl = ThemeTokens::activeMetrics().controlRadius;

    for (int i = 0; i < int(rows_.size()); ++i) {
        const Row& row = rows_[size_t(i)];
        const QRectF r = rowRect(row);
        switch (row.kind) {
        case RowKind::heading:
            p.setFont(headingFont);
            p.setPen(pal.textFaint);
            p.drawText(r.adjusted(textLeft, 2, -textLeft, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       row.text);
            break;
        case RowKind::divider:
            p.setPen(QPen(pal.border, 1));
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case RowKind::variant: {
            const KeyboardVariant v = *row.variant;
            const bool current = v == current_;
            if (i == hover_) {
                p.setPen(Qt::NoPen);
                p.setBrush(pal.muted);
                p.drawRoundedRect(r.adjusted(rowInset, 1, -rowInset, -1), radiusControl * 0.8,
                                  radiusControl * 0.8);
            }
            // The slot is reserved in every variant row, checked or not, so the labels line up.
            // With the row's left at 14 it spans 26 to 44, the text starts at 52 and has 300 - 12
            // - 52 = 236 of width.
            const QRectF slot(r.left() + textLeft, r.top(), checkSlot, r.height());
            if (current)
                paintIcon(p, slot, QStringLiteral("check"), 15, AppColors::accent());
            const double x = slot.right() + 8;
            const double w = r.right() - textLeft - x;
            // Label and description fill 6 + 20 + 16 = 42 of the row's 48, leaving 6 below as
            // above.
            const QRectF labelRect(x, r.top() + 6, w, 20);
            p.setFont(current ? currentFont : labelFont);
            p.setPen(current ? AppColors::accent() : pal.textPrimary);
            p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, row.text);
            const QRectF descriptionRect(x, labelRect.bottom(), w, 16);
            p.setFont(descriptionFont);
            p.setPen(pal.textFaint);
            p.drawText(
                descriptionRect, Qt::AlignLeft | Qt::AlignVCenter,
                descriptionMetrics.elidedText(keyboardVariantDescription(v), Qt::ElideRight, w));
            break;
        }
        }
    }
}

} // namespace keyquill
