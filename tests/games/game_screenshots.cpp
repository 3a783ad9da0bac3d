// Renders the game pages offscreen to PNG files for a person to look at: each of the four games
// with a Chinese and an English level, before a run (the set-up panel), in play, paused and
// finished, light and dark, at 1440 × 900 and 960 × 640. The games run on a manual clock, so
// every picture shows the same moment.
//
//   game_screenshots <output folder>
#include "data/catalog.h"
#include "engine/game_engine.h"
#include "engine/mole_engine.h"
#include "engine/speed_run_engine.h"
#include "engine/tile_engine.h"
#include "games/game_screen.h"
#include "shell/root_shell.h"
#include "store/app_store.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <random>

using namespace keyquill;

namespace {

// Steps the run by `steps` ticks of 50 ms.
void play(GameEngineBase& game, ManualClock& clock, int steps) {
    for (int i = 0; i < steps && game.state() == GameState::playing; ++i) {
        clock.advanceMicros(50'000);
        game.runTick();
    }
}

// The keys of the word the player would aim at next, if one is on the board.
QString targetKeys(const GameEngineBase& game) {
    if (const auto* f = dynamic_cast<const GameEngine*>(&game)) {
        const FallingWord* lowest = nullptr;
        for (const FallingWord& w : f->words())
            if (!lowest || w.y > lowest->y)
                lowest = &w;
        return lowest ? lowest->pinyin : QString();
    }
    if (const auto* s = dynamic_cast<const SpeedRunEngine*>(&game))
        return s->current() ? s->current()->pinyin : QString();
    if (const auto* m = dynamic_cast<const MoleEngine*>(&game))
        return m->moles().empty() ? QString() : m->moles().front().word.pinyin;
    if (const auto* t = dynamic_cast<const TileEngine*>(&game))
        return t->tiles().empty() ? QString() : t->tiles().front().word.pinyin;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/games"));
    test::StoreRoot fixture;
    ManualClock clock;
    RootShell* shell = test::showShell(
        fixture, {1440, 900},
        [&clock](const AppRoute& route, const AppContext& context, QWidget* parent) -> QWidget* {
            if (const auto* g = std::get_if<GameRoute>(&route))
                return new GameScreen(
                    g->kind, context, parent,
                    GameEnvironment{&clock, [rng = std::make_shared<std::mt19937>(7)] {
                                        return std::uniform_real_distribution<double>(0, 1)(*rng);
                                    }});
            return RootShell::defaultScreen(route, context, parent);
        });
    QWidget& root = fixture.root();
    bool ok = true;
    const auto save = [&](const QString& name) {
        QTest::qWait(40);
        const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!root.grab().save(path)) {
            qWarning("could not write %s", qPrintable(path));
            ok = false;
        }
    };

    const Catalog& catalog = fixture.catalog();
    const GameLevel& english = *catalog.englishTextbooks().front().levels[1];
    const GameLevel& chinese = *catalog.defaultTextbookFor(GameScript::chinese).levels.front();
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
        for (const QSize size : {QSize(1440, 900), QSize(960, 640)}) {
            root.resize(size);
            for (const GameKind kind : allGameKinds) {
                for (const GameLevel* level : {&chinese, &english}) {
                    const QString name =
                        QStringLiteral("game-%1-%2-%3-%4")
                            .arg(gameKindName(kind),
                                 level == &chinese ? QStringLiteral("zh") : QStringLiteral("en"),
                                 appearanceModeName(mode))
                            .arg(size.width());
                    shell->navigate(HomeRoute{});
                    QTest::qWait(RootShell::crossFadeMs + 40);
                    shell->navigate(GameRoute{kind});
                    QTest::qWait(RootShell::crossFadeMs + 60);
                    auto* screen = qobject_cast<GameScreen*>(shell->content());
                    if (!screen)
                        return 1;
                    screen->chooseLevel(*level);
                    GameEngineBase& game = *screen->game();
                    if (kind == GameKind::falling || level == &chinese)
                        save(name + QStringLiteral("-setup"));
                    screen->start();
                    play(game, clock, kind == GameKind::falling ? 90 : 30);
                    // Three words cleared and a fourth half typed: combo, a burst, lit letters.
                    for (int i = 0; i < 3; ++i) {
                        const QString keys = targetKeys(game);
                        for (const QChar c : keys)
                            game.type(QStringView(&c, 1));
                        play(game, clock, 2);
                    }
                    const QString half = targetKeys(game).left(2);
                    for (const QChar c : half)
                        game.type(QStringView(&c, 1));
                    save(name + QStringLiteral("-play"));
                    screen->togglePause();
                    save(name + QStringLiteral("-paused"));
                    screen->togglePause();
                    play(game, clock, 4000);
                    clock.advanceMs(1000); // the last burst has faded
                    save(name + QStringLiteral("-finished"));
                }
            }
        }
    }
    return ok ? 0 : 1;
}
