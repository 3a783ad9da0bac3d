/*
 * Derives a screen key, a title and a practice mode from the route variant. The key and the title
 * come from a visit with one lambda per route type, so a type added to AppRoute does not compile
 * until both handle it. The mode lookup tests types one by one instead, and a type it does not
 * test yields no mode.
 */
#include "models/routes.h"

#include "models/game_kind.h"

namespace keyquill {

namespace {
// Inherits from several lambdas and exposes their call operators together, so overload resolution
// picks the lambda that matches the route's type.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;
} // namespace

QString routeKey(const AppRoute& route) {
    return std::visit(
        Overloaded{
            [](const HomeRoute&) { return QStringLiteral("home"); },
            [](const PickerRoute& r) {
                return QStringLiteral("picker-") + practiceModeName(r.mode);
            },
            [](const PracticeRoute& r) {
                // The lesson is part of the key, so two lessons of one mode get different keys:
                // words with lesson "a1" gives "practice-words-a1".
                return QStringLiteral("practice-") + practiceModeName(r.mode) + u'-' + r.lessonID;
            },
            [](const GameRoute& r) { return QStringLiteral("game-") + gameKindName(r.kind); },
            [](const FreeTypingRoute&) { return QStringLiteral("free-typing"); },
            [](const StatsRoute&) { return QStringLiteral("stats"); },
            [](const SettingsRoute&) { return QStringLiteral("settings"); },
        },
        route);
}

QString titleForRoute(const AppRoute& route) {
    return std::visit(Overloaded{
                          [](const HomeRoute&) { return QStringLiteral("首页"); },
                          [](const PickerRoute& r) {
                              return r.mode == PracticeMode::free ? QStringLiteral("自由打字")
                                                                  : practiceModeTitle(r.mode);
                          },
                          [](const PracticeRoute& r) {
                              // The title leaves the lesson out, so routes with different keys can
                              // share it.
                              return practiceModeTitle(r.mode) + QStringLiteral(" · 练习");
                          },
                          [](const GameRoute& r) { return gameKindTitle(r.kind); },
                          [](const FreeTypingRoute&) { return QStringLiteral("自由打字"); },
                          [](const StatsRoute&) { return QStringLiteral("成绩统计"); },
                          [](const SettingsRoute&) { return QStringLiteral("设置"); },
                      },
                      route);
}

std::optional<PracticeMode> routeMode(const AppRoute& route) {
    if (const auto* r = std::get_if<PickerRoute>(&route))
        return r->mode;
    if (const auto* r = std::get_if<PracticeRoute>(&route))
        return r->mode;
    // These two route types carry no mode field, so their mode is fixed here.
    if (std::holds_alternative<FreeTypingRoute>(route))
        return PracticeMode::free;
    if (std::holds_alternative<GameRoute>(route))
        return PracticeMode::game;
    return std::nullopt;
}

} // namespace keyquill
