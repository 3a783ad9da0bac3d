#pragma once

#include "routes.h"

#include <QWidget>

#include <functional>

namespace keyquill {

// Placeholder until the screen is built: a page with its title.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(std::function<void(const AppRoute&)> navigate, QWidget* parent = nullptr);
};

} // namespace keyquill
