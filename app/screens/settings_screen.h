#pragma once

#include "routes.h"

#include <QWidget>

#include <functional>

namespace keyquill {

class UpdateController;

// Placeholder until the screen is built: a page with its title.
class SettingsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(UpdateController& updates, QWidget* parent = nullptr);
};

} // namespace keyquill
