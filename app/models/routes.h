#pragma once

#include "models/game.h"
#include "models/practice_mode.h"

#include <QString>

#include <optional>
#include <variant>

namespace keyquill {

struct HomeRoute {
    friend bool operator==(const HomeRoute&, const HomeRoute&) = default;
};
struct PickerRoute {
    PracticeMode mode;
    friend bool operator==(const PickerRoute&, const PickerRoute&) = default;
};
struct PracticeRoute {
    PracticeMode mode;
    QString lessonID;
    friend bool operator==(const PracticeRoute&, const PracticeRoute&) = default;
};
struct GameRoute {
    GameKind kind;
    friend bool operator==(const GameRoute&, const GameRoute&) = default;
};
struct FreeTypingRoute {
    friend bool operator==(const FreeTypingRoute&, const FreeTypingRoute&) = default;
};
struct StatsRoute {
    friend bool operator==(const StatsRoute&, const StatsRoute&) = default;
};
struct SettingsRoute {
    friend bool operator==(const SettingsRoute&, const SettingsRoute&) = default;
};

// Where the application is: the shell shows the screen of the current route.
using AppRoute = std::variant<HomeRoute, PickerRoute, PracticeRoute, GameRoute, FreeTypingRoute,
                              StatsRoute, SettingsRoute>;

// The key under which the shell keeps a route's screen: the same key keeps the screen.
QString routeKey(const AppRoute& route);
// The title the title bar shows for a route.
QString titleForRoute(const AppRoute& route);
// The practice mode a route belongs to, for the sidebar's selection.
std::optional<PracticeMode> routeMode(const AppRoute& route);

} // namespace keyquill
