/*
 * Builds a modal question once, in its constructor, and maps its two buttons to the dialog's
 * result: the cancel button rejects and the confirm button accepts. Painting only fills the
 * background with the current theme's card colour.
 */
#include "widgets/settings_confirm_dialog.h"

#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "widgets/settings_controls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace keyquill {

SettingsConfirmDialog::SettingsConfirmDialog(const QString& title, const QString& message,
                                             const QString& confirmLabel, ColorSource confirmColor,
                                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(8);
    auto* heading = new ThemedLabel(title, 15, QFont::Bold, &AppPalette::textPrimary, this);
    auto* text = new ThemedLabel(message, 12, QFont::Normal, &AppPalette::textSecondary, this);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    column->addWidget(heading);
    column->addWidget(text);
    column->addSpacing(14);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The stretch takes the spare width, which pushes both buttons to the right edge.
    buttons->addStretch(1);
    cancel_ = new SecondaryButton(QStringLiteral("取消"), this);
    cancel_->setAction([this] { reject(); });
    confirm_ = new PrimaryButton(confirmLabel, {}, this);
    confirm_->setColor(std::move(confirmColor));
    confirm_->setAction([this] { accept(); });
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    // This must stay last: the size hint is measured from the finished layout, so a widget added
    // afterwards would not be counted in the fixed size.
    setFixedSize(sizeHint());
}

void SettingsConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::instance().palette().card);
}

} // namespace keyquill
