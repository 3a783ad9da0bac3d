// Renders the four game boards in their stage offscreen to PNG files for a person to look at:
// each board mid-run with a Chinese and an English level (letters half typed, a combo of 3 or
// more, a word in danger, bursts caught mid-animation by a held clock, the error flash on the
// falling and tile boards), at 960 × 640 and 1440 × 900 and a small stage, in the light and
// dark appearance (the boards stay dark), and the cute skin once.
//
//   board_screenshots <output folder>
#include "games/board_fixture.h"
#include "games/game_boards.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/tokens.h"
#include "ui/theme_change.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;
using namespace boardfix;

namespace {

// The stage on the page background, as the game screen shows it.
class Page final : public QWidget {
public:
    explicit Page(QSize size) { resize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), activePalette().canvas);
    }
};

// One engine of each kind, driven into a state worth looking at. `boardClock` times the bursts.
std::unique_ptr<GameEngineBase> playedEngine(GameKind kind, GameScript script, ManualClock& clock,
                                             ManualClock& boardClock, bool flash,
                                             std::unique_ptr<GameStage>& stage, QWidget* page) {
    auto attach = [&](GameEngineBase& e) {
        stage = std::make_unique<GameStage>(e, page, boardClock);
        stage->setGeometry(QRect(QPoint(16, 16), page->size() - QSize(32, 32)));
    };
    const bool chinese = script == GameScript::chinese;
    switch (kind) {
    case GameKind::falling: {
        // A word every 1.1 s: the board fills from the top down to the danger zone.
        auto e = std::make_unique<GameEngine>(boardLevel(script, {}, 1, 0.6), stillEnv(clock));
        attach(*e);
        e->start();
        fallUntil(*e, clock, 0.83);
        // Four cleared words, their bursts seen 40 ms apart, then a word half typed.
        for (int i = 0; i < 4; ++i) {
            clearMiddleWord(*e);
            boardClock.advanceMs(40);
            gamefix::tick(*e, clock, 16'000);
        }
        boardClock.advanceMs(90);
        const FallingWord* lowest = nullptr;
        for (const FallingWord& w : e->words())
            if (w.y < 0.7 && (!lowest || w.y > lowest->y))
                lowest = &w;
        if (lowest)
            gamefix::typeAll(*e, lowest->pinyin.left(chinese ? 3 : 2));
        if (flash)
            e->type(wrongLetter(script));
        return e;
    }
    case GameKind::speed: {
        auto e = std::make_unique<SpeedRunEngine>(boardLevel(script), stillEnv(clock));
        attach(*e);
        e->start();
        for (int i = 0; i < 3; ++i)
            gamefix::typeAll(*e, e->current()->pinyin);
        gamefix::typeAll(*e, e->current()->pinyin.left(3));
        if (flash)
            e->type(wrongLetter(script));
        return e;
    }
    case GameKind::mole: {
        auto e = std::make_unique<MoleEngine>(boardLevel(script), stillEnv(clock));
        attach(*e);
        e->start();
        raiseMoles(*e, clock, 3);
        for (int i = 0; i < 3; ++i) {
            gamefix::typeAll(*e, e->moles().front().word.pinyin);
            raiseMoles(*e, clock, 3);
        }
        // Let the oldest mole run low on time, then aim at another one.
        for (int i = 0; i < 50; ++i)
            gamefix::tick(*e, clock);
        gamefix::typeAll(*e, e->moles().back().word.pinyin.left(2));
        if (flash)
            e->type(wrongLetter(script));
        return e;
    }
    case GameKind::tiles: {
        auto e = std::make_unique<TileEngine>(boardLevel(script), stillEnv(clock));
        attach(*e);
        e->start();
        for (int i = 0; i < 3; ++i) // slots 0, 5 and 10
            gamefix::typeAll(*e, e->tiles()[std::size_t(i) * 4].word.pinyin);
        gamefix::typeAll(*e, e->tiles().back().word.pinyin.left(2));
        if (flash)
            e->type(wrongLetter(script));
        return e;
    }
    }
    return nullptr;
}

bool save(QWidget& page, const QString& path) {
    QTest::qWait(20);
    const bool ok = page.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/games"));
    AppTheme theme;
    theme.setAnimated(false);

    bool ok = true;
    const std::pair<GameKind, const char*> kinds[] = {{GameKind::falling, "falling"},
                                                      {GameKind::speed, "speed"},
                                                      {GameKind::mole, "mole"},
                                                      {GameKind::tiles, "tiles"}};
    const QSize sizes[] = {{960, 640}, {1440, 900}, {720, 460}};
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        theme.apply(mode, QStringLiteral("default"), 1.0);
        for (const QSize& size : sizes)
            for (const auto& [kind, kindName] : kinds)
                for (const auto script : {GameScript::chinese, GameScript::english}) {
                    Page page(size);
                    followTheme(theme, &page);
                    ManualClock clock, boardClock;
                    std::unique_ptr<GameStage> stage;
                    const bool flash = script == GameScript::english;
                    const auto engine =
                        playedEngine(kind, script, clock, boardClock, flash, stage, &page);
                    page.show();
                    ok &= save(page,
                               QStringLiteral("%1/%2-%3-%4-%5x%6.png")
                                   .arg(out, kindName, script == GameScript::chinese ? "zh" : "en",
                                        appearanceModeName(mode))
                                   .arg(size.width())
                                   .arg(size.height()));
                    stage.reset();
                }
    }

    // The cute skin recolours the accents of the boards and the frame.
    theme.apply(AppearanceMode::dark, QStringLiteral("cute"), 1.0);
    ThemeTokens::setActiveSkinID(QStringLiteral("cute"));
    for (const auto& [kind, kindName] : kinds) {
        Page page({1440, 900});
        ManualClock clock, boardClock;
        std::unique_ptr<GameStage> stage;
        const auto engine =
            playedEngine(kind, GameScript::chinese, clock, boardClock, false, stage, &page);
        page.show();
        ok &= save(page, QStringLiteral("%1/%2-zh-cute-1440x900.png").arg(out, kindName));
        stage.reset();
    }

    // The last word of a falling run cleared: its burst plays over the finished board.
    {
        theme.apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
        ThemeTokens::setActiveSkinID(QStringLiteral("default"));
        Page page({960, 640});
        ManualClock clock, boardClock;
        GameEngine e(boardLevel(GameScript::chinese, {chineseWords().front()}), stillEnv(clock));
        GameStage stage(e, &page, boardClock);
        stage.setGeometry(QRect(QPoint(16, 16), page.size() - QSize(32, 32)));
        e.start();
        fallUntil(e, clock, 0.4);
        gamefix::typeAll(e, e.words().front().pinyin);
        boardClock.advanceMs(120);
        page.show();
        ok &= save(page, QStringLiteral("%1/falling-zh-over-burst-960x640.png").arg(out));
    }

    // A larger interface text size: the boards' text grows with it.
    {
        theme.apply(AppearanceMode::dark, QStringLiteral("default"), 1.25);
        for (const auto& [kind, kindName] : kinds) {
            Page page({960, 640});
            ManualClock clock, boardClock;
            std::unique_ptr<GameStage> stage;
            const auto engine =
                playedEngine(kind, GameScript::chinese, clock, boardClock, false, stage, &page);
            page.show();
            ok &= save(page, QStringLiteral("%1/%2-zh-text125-960x640.png").arg(out, kindName));
            stage.reset();
        }
    }
    return ok ? 0 : 1;
}
