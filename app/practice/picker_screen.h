#pragma once

#include "models/practice_mode.h"
#include "models/routes.h"
#include "ui/app_context.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace keyquill {

class LessonCard;
class ModeHeader;
class ResponsiveGrid;

// Introduces one practice mode and lists what can be practised in it: a back link, the mode's
// header with its best speed, and a card per lesson (for chinese, the Chinese library instead).
// Choosing a card starts practice through the shell's navigation.
class PickerScreen final : public QWidget {
    Q_OBJECT
public:
    // `chineseBody` makes the content shown below the header of the chinese picker (the library).
    PickerScreen(PracticeMode mode, const AppContext& context, QWidget* parent = nullptr,
                 std::function<QWidget*(QWidget* parent)> chineseBody = {});

    PracticeMode mode() const { return mode_; }
    // The lesson grid; none for chinese.
    ResponsiveGrid* lessonGrid() const { return grid_; }
    // The best speed the header shows (0: none is shown).
    double bestSpeed() const;

    void refresh();

private:
    PracticeMode mode_;
    AppContext context_;
    ModeHeader* header_ = nullptr;
    ResponsiveGrid* grid_ = nullptr;
    std::vector<LessonCard*> cards_;
};

} // namespace keyquill
