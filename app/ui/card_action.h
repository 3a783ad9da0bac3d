#pragma once

#include <QString>

#include <functional>

namespace keyquill {

// One button of a result or pause card: its label, its object name (for tests), whether it is
// the primary one, and what it does.
struct CardAction {
    QString label;
    QString objectName;
    bool primary;
    std::function<void()> run;
};

} // namespace keyquill
