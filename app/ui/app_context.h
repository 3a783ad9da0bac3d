#pragma once

#include "models/routes.h"

#include <functional>

namespace keyquill {

class AppStore;
class AppTheme;
class Catalog;
class SoundService;
class UpdateController;
class UserDataHost;
class ViewMemory;
class WindowControls;

// What a screen needs of the application. The root view owns all of it and outlives every
// screen; it hands the context to the shell, which adds `navigate` and passes it to each screen
// it makes. A screen keeps its copy and subscribes to what it follows with explicit connects
// (the store's and the update controller's `changed()`); theme changes reach widgets as the
// theme-change event (ui/theme_change.h).
struct AppContext {
    AppStore& store;
    const Catalog& catalog;
    SoundService& sounds;
    AppTheme& theme;
    UpdateController& updates;
    WindowControls& window;
    // The host's save and open panels and the user's home folder; none: backups fail.
    UserDataHost* userData = nullptr;
    // How screens were left, for the life of the program; none: screens remember nothing.
    ViewMemory* memory = nullptr;
    // Shows another route; the shell's own. Until the shell sets it, it does nothing.
    std::function<void(const AppRoute&)> navigate = [](const AppRoute&) {};
};

} // namespace keyquill
