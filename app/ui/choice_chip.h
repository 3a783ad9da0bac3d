#pragma once

#include "theme/tokens.h"
#include "ui/components.h"

#include <QFont>
#include <QString>

#include <functional>

namespace keyquill {

// One choice among a row of chips. The chosen one is filled with its colour and has white
// text; the others have a `border` outline and `textSecondary` text on a rest fill, which turns
// to `border` while the pointer is over them.
class ChoiceChip final : public ClickableWidget {
public:
    struct Style {
        std::function<QFont()> font;
        ColorSource chosenColor;
        QColor AppPalette::*restFill;
        double radius;  // negative: fully rounded
        double padding; // on both sides together
    };

    ChoiceChip(QString label, Style style, QWidget* parent = nullptr);
    const QString& label() const { return label_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

    static constexpr int height = 34;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override { update(); }

private:
    QString label_;
    Style style_;
    bool selected_ = false;
};

} // namespace keyquill
