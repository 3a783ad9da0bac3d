#pragma once

#include "theme/components.h"

#include <QDialog>
#include <QString>

namespace keyquill {

// A small modal question: a title, one line of explanation, "取消" (answers no) and a
// coloured confirm button (answers yes). Escape and closing the window answer no.
class SettingsConfirmDialog final : public QDialog {
    Q_OBJECT
public:
    SettingsConfirmDialog(const QString& title, const QString& message, const QString& confirmLabel,
                          ColorSource confirmColor, QWidget* parent = nullptr);

    SecondaryButton* cancelButton() const { return cancel_; }
    PrimaryButton* confirmButton() const { return confirm_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SecondaryButton* cancel_;
    PrimaryButton* confirm_;
};

} // namespace keyquill
