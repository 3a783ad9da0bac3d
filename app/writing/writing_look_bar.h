#pragma once

#include "models/practice_display.h"
#include "models/writing_paper.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

namespace keyquill {

class ChoiceChip;
class ClickableWidget;

// A size of the writing text the user can pick.
struct WritingSizeOption {
    const char16_t* label;
    double scale;
};

// "小" 0.75, "标准" 1.0, "大" 1.2, "特大" 1.45, in this order.
inline constexpr std::array<WritingSizeOption, 4> writingSizeOptions = {{
    {u"小", 0.75},
    {u"标准", 1.0},
    {u"大", 1.2},
    {u"特大", 1.45},
}};

// Whether the stored text scale is this option's: within 0.01 of it, so that a scale that went
// through the settings file still selects its chip and one between two options selects none.
bool isWritingSizeSelected(double storedScale, const WritingSizeOption& option);

// The rows above the paper: one chip per paper (each with a swatch of its colours) and the help
// button that explains the grid rules, then one chip per practice font (its label in its own
// face) and one per text size. Chips wrap onto further lines when the column is narrow.
class WritingLookBar final : public QWidget {
public:
    struct Actions {
        std::function<void(WritingPaper)> paper;
        std::function<void(PracticeFont)> font;
        std::function<void(double scale)> size;
        std::function<void()> guide;
    };

    explicit WritingLookBar(Actions actions, QWidget* parent = nullptr);

    // Marks the chips of the stored settings.
    void setLook(WritingPaper paper, PracticeFont font, double textScale);

    ChoiceChip* paperChip(WritingPaper paper) const;
    ChoiceChip* fontChip(PracticeFont font) const;
    ChoiceChip* sizeChip(std::size_t index) const { return sizes_[index]; }
    ClickableWidget* guideButton() const { return guide_; }

private:
    Actions actions_;
    std::array<ChoiceChip*, 5> papers_{};
    std::array<ChoiceChip*, 4> fonts_{};
    std::array<ChoiceChip*, 4> sizes_{};
    ClickableWidget* guide_ = nullptr;
};

} // namespace keyquill
