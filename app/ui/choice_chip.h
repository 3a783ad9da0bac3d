#pragma once

#include "theme/tokens.h"
#include "ui/components.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace keyquill {

// One choice among a row of chips. The chosen one is filled with its colour and has white
// text; the others have a `border` outline and `textSecondary` text on a rest fill, which turns
// to `border` while the pointer is over them. Chips on a surface of their own (the dark game
// cards) give their unchosen colours instead. A chip that takes the keyboard focus shows it
// with an outline in the chosen colour.
class ChoiceChip final : public ClickableWidget {
public:
    // The look of an unchosen chip that does not follow the palette.
    struct RestColors {
        QColor fill, hoverFill, border, text;
    };
    struct Style {
        std::function<QFont()> font;
        ColorSource chosenColor;
        QColor AppPalette::*restFill;
        double radius;                                 // negative: fully rounded
        double padding;                                // on both sides together
        std::optional<RestColors> rest = std::nullopt; // none: the palette's, as above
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
