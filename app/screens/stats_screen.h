#pragma once

#include "routes.h"

#include <QWidget>

#include <functional>

namespace keyquill {

// Placeholder until the screen is built: a page with its title.
class StatsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit StatsScreen(std::function<void(const AppRoute&)> navigate, QWidget* parent = nullptr);
};

} // namespace keyquill
