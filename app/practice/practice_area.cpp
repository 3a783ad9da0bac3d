/*
 * Places the text, the settings button, the drag handle and the keyboard by explicit geometry,
 * without a layout object. The handle resizes nothing itself: it turns a left-button drag into
 * callbacks carrying the distance moved, while heights come in through setKeyboardHeight(). The
 * setters and resizeEvent() all end in layoutParts(), which works out every position afresh from
 * the wished height and whether the keyboard is shown.
 */
#include "practice/practice_area.h"

#include "engine/typing_session.h"
#include "practice/typing_text_view.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "ui/virtual_keyboard.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keyquill {

ResizeHandle::ResizeHandle(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_Hover);
}

void ResizeHandle::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void ResizeHandle::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void ResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Global coordinates are needed because the handle itself moves as the keyboard is resized;
    // local ones would shift with it. A value here also marks that a drag is under way.
    pressY_ = event->globalPosition().y();
    if (onDragStart)
        onDragStart();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (pressY_ && onDrag)
        onDrag(event->globalPosition().y() - *pressY_);
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent*) {
    if (pressY_) {
        // Cleared before the callback, so the drag is already over when onDragEnd runs.
        pressY_.reset();
        if (onDragEnd)
            onDragEnd();
    }
}

void ResizeHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = activePalette();
    const QColor accent = AppColors::accent();
    const QRectF pill(width() / 2.0 - 44, 1, 88, height() - 2);
    if (hovered_) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.muted);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    const QColor bar = hovered_ ? scaleAlpha(accent, 0.55) : pal.border;
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    const double cy = height() / 2.0;
    p.drawRoundedRect(QRectF(pill.left() + 8, cy - 1.5, 26, 3), 1.5, 1.5);
    // Mirrors the left bar: within the pill's 88 pixels the bars cover 8 to 34 and 54 to 80,
    // leaving 20 in the middle for the icon.
    p.drawRoundedRect(QRectF(pill.right() - 34, cy - 1.5, 26, 3), 1.5, 1.5);
    paintIcon(p, QRectF(pill.center().x() - 7, cy - 7, 14, 14), QStringLiteral("move-vertical"), 12,
              hovered_ ? accent : pal.textFaint);
}

PracticeArea::PracticeArea(TypingSession& session, QWidget* parent)
    : QWidget(parent)
    , text(new TypingTextView(session, this))
    , settings(new IconBtn(QStringLiteral("sliders-horizontal"), QStringLiteral("练习显示"), this))
    , handle(new ResizeHandle(this))
    , keyboard(new VirtualKeyboard(this)) {
    settings->setObjectName(QStringLiteral("displaySettings"));
    handle->setObjectName(QStringLiteral("resizeHandle"));
}

void PracticeArea::setKeyboardShown(bool shown) {
    if (shown == keyboardShown_)
        return;
    keyboardShown_ = shown;
    layoutParts();
}

void PracticeArea::setKeyboardHeight(double height) {
    // The wish is stored unclamped, so a keyboard squeezed by a small window regains its height
    // when the window grows.
    wished_ = height;
    layoutParts();
}

double PracticeArea::maxKeyboardHeight() const {
    // Leaves 150 for the text: a height of 500 gives 500 - 18 - 150 = 332. The lower bound keeps
    // the maximum from falling below the minimum, which std::clamp() in keyboardExtent() requires.
    return std::max(minKeyboard, height() - handleHeight - 150);
}

double PracticeArea::keyboardExtent() const {
    // A wish of 400 yields 332 at a height of 500, and the full 400 at 600, where the maximum is
    // 432.
    return keyboardShown_ ? std::clamp(wished_, minKeyboard, maxKeyboardHeight()) : 0;
}

void PracticeArea::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void PracticeArea::layoutParts() {
    const int w = width();
    const double k = keyboardExtent();
    // When room is short the text gives way, not the keyboard: at a height of 250 the keyboard
    // keeps 150 and the text gets 82.
    const int textH = keyboardShown_ ? int(std::max(0.0, height() - handleHeight - k)) : height();
    const int buttonW = 32, gap = 10;
    text->setGeometry(0, 0, std::max(0, w - buttonW - gap), textH);
    settings->setGeometry(w - buttonW, 0, buttonW, buttonW);
    handle->setVisible(keyboardShown_);
    keyboard->setVisible(keyboardShown_);
    if (keyboardShown_) {
        handle->setGeometry(0, textH, w, int(handleHeight));
        keyboard->setGeometry(0, textH + int(handleHeight), w, int(std::round(k)));
    }
}

} // namespace keyquill
