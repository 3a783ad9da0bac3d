#pragma once

#include "theme/tokens.h"
#include "ui/components.h"

#include <QFont>
#include <QString>

class QPainter;
class QVariantAnimation;

#include <functional>
#include <optional>

namespace keyquill {

// One choice among a row of chips. The chosen one is filled with its colour and has white
// text; the others have a `border` outline and `textSecondary` text on a rest fill, which turns
// to `border` while the pointer is over them. Chips on a surface of their own (the dark game
// cards) give their unchosen colours instead. A chip that takes the keyboard focus shows it
// with an outline in the chosen colour.
//
// A tinted chip is quieter when chosen: the colour at 12 % inside a border of the colour, with
// semi-bold text in the colour; it eases between its two looks over 120 ms, and it may paint a
// small mark (a swatch) before its label.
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
        bool tinted = false;
    };
    // Paints the mark before the label into the square it is given.
    using MarkPainter = std::function<void(QPainter&, const QRectF&)>;

    ChoiceChip(QString label, Style style, QWidget* parent = nullptr);
    const QString& label() const { return label_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // A mark `size` units square before the label (tinted chips only).
    void setMark(MarkPainter mark, double size);
    QSize sizeHint() const override;

    static constexpr int height = 34;
    static constexpr int tintMs = 120;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override { update(); }

private:
    QFont labelFont() const;
    void paintTinted(QPainter& p, const QRectF& r, double radius);

    QString label_;
    Style style_;
    bool selected_ = false;
    double chosen_ = 0; // 0 … 1: how far a tinted chip has eased into its chosen look
    QVariantAnimation* tint_ = nullptr;
    MarkPainter mark_;
    double markSize_ = 0;
};

} // namespace keyquill
