#pragma once

#include "ui/components.h"

#include <QDialog>
#include <QString>

namespace keyquill {

class PrimaryButton;
class SecondaryButton;

// A small modal question with a title, a line of explanation and two answers: the quiet
// cancel button answers no (rejected), the coloured confirm button yes (accepted). Closing
// the window or pressing Escape answers no.
class ConfirmDialog final : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& message, const QString& cancelLabel,
                  const QString& confirmLabel, ColorSource confirmColor, QWidget* parent = nullptr);

    SecondaryButton* cancelButton() const { return cancel_; }
    PrimaryButton* confirmButton() const { return confirm_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SecondaryButton* cancel_;
    PrimaryButton* confirm_;
};

} // namespace keyquill
