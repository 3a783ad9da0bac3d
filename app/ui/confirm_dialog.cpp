/*
 * Builds a modal question from a wrapped title and message above a row of two buttons, and turns
 * the clicked button into the dialog's result. The buttons' actions call reject() and accept(), so
 * a caller reads the answer from QDialog as usual. The layout settles the size, and paintEvent
 * fills the background with the active palette's card colour.
 */
#include "ui/confirm_dialog.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace keyquill {

namespace {
QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Plain text keeps markup characters in a title or message visible as typed instead of being
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}
} // namespace

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message,
                             const QString& cancelLabel, const QString& confirmLabel,
                             ColorSource confirmColor, QWidget* parent)
    : QDialog(parent, dialogFrameFlags) {
    setWindowTitle(title);
    setModal(true);
    const AppPalette& pal = activePalette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(8);
    auto* heading = textLabel(title, appText(15, QFont::Bold), pal.textPrimary, this);
    auto* body = textLabel(message, appText(12), pal.textSecondary, this);
    // Wrapped text has no height until its width is known. With the side margins of 24 the dialog
    // is 340 + 48 = 388 wide, unless the buttons need more.
    heading->setFixedWidth(340);
    body->setFixedWidth(340);
    column->addWidget(heading);
    column->addWidget(body);
    column->addSpacing(14);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    cancel_ = new SecondaryButton(cancelLabel, this);
    cancel_->setAction([this] { reject(); });
    confirm_ = new PrimaryButton(confirmLabel, {}, this);
    confirm_->setColor(std::move(confirmColor));
    confirm_->setAction([this] { accept(); });
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    // Holds the dialog at the layout's size hint, so the user can't resize it and it follows its
    // contents.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void ConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), activePalette().card);
}

} // namespace keyquill
