#pragma once

#include "models/practice_mode.h"
#include "routes.h"

#include <QWidget>

#include <functional>

namespace keyquill {

// Placeholder until the screen is built: a page with its title.
class PickerScreen final : public QWidget {
    Q_OBJECT
public:
    // `chineseBody` makes the content shown below the header of the chinese picker (the library).
    PickerScreen(PracticeMode mode, std::function<void(const AppRoute&)> navigate, QWidget* parent = nullptr,
                 std::function<QWidget*(QWidget* parent)> chineseBody = {});
};

} // namespace keyquill
