#pragma once

#include "theme/tokens.h"

#include <QLabel>

namespace keyquill {

// Text in an interface style whose colour and size follow the theme (colour role and
// interface text scale), word-wrapped when asked.
class ThemedLabel final : public QLabel {
public:
    ThemedLabel(const QString& text, double size, QFont::Weight weight, QColor AppPalette::*role,
                QWidget* parent = nullptr);
    void restyle();

protected:
    bool event(QEvent* event) override;

private:
    double size_;
    QFont::Weight weight_;
    QColor AppPalette::*role_;
};

} // namespace keyquill
