// Renders the game set-up panel offscreen to PNG files for a person to look at: over the dark
// stage, centred in a scroll area as the game screen holds it, for a Chinese and an English
// textbook, with best scores on some levels, at the card widths of a 960 × 640 and a
// 1440 × 900 window and at the narrowest card, in the light and the dark appearance; plus
// another skin and the view of a short window that scrolls.
//
//   setup_screenshots <output folder>
#include "data/catalog.h"
#include "games/game_setup_panel.h"
#include "models/game_kind.h"
#include "support/screenshot_tool.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/components.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace keyquill;

namespace {

// The sidebar and the page's margins beside the stage.
constexpr int sidebarWidth = 212;
constexpr int pageMargins = 2 * 24;

// The stage behind the panel: its gradient and the scrim of the set-up state.
class Stage final : public QWidget {
public:
    explicit Stage(QWidget* parent = nullptr)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, QColor::fromRgb(0xFF0B1226));
        g.setColorAt(1, QColor::fromRgb(0xFF1B1233));
        p.fillRect(rect(), g);
        p.fillRect(rect(), QColor(0, 0, 0, 140));
    }
};

struct Scene {
    const char* name;
    GameKind kind;
    const char* textbookID;
    int levelIndex;
    GameSpeed speed;
    QHash<QString, int> best; // level id → best score
};

struct Shot {
    const Catalog& catalog;
    QString out;
    bool ok = true;

    // The panel for `scene` on a stage `stageWidth` wide; `stageHeight` 0: as high as the card.
    void render(const Scene& scene, int stageWidth, int stageHeight, const QString& file) {
        Stage stage;
        auto* stageLayout = new QVBoxLayout(&stage);
        stageLayout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(&stage);
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 12, 0, 12);
        auto* panel = new GameSetupPanel(catalog, {}, holder);
        holderLayout->addStretch(1);
        holderLayout->addWidget(panel, 0, Qt::AlignHCenter);
        holderLayout->addStretch(1);
        scroll->setWidget(holder);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        styleScrollArea(scroll);
        stageLayout->addWidget(scroll);

        const GameTextbook* textbook = catalog.textbook(QString::fromLatin1(scene.textbookID));
        if (!textbook) {
            qWarning("no textbook %s", scene.textbookID);
            ok = false;
            return;
        }
        GameSetupChoices choices{.kind = scene.kind,
                                 .script = textbook->script,
                                 .textbook = textbook,
                                 .level = textbook->levels[size_t(scene.levelIndex)].get(),
                                 .speed = scene.speed,
                                 .bestFor = [best = scene.best](const GameLevel& level) {
                                     return best.value(level.id);
                                 }};
        panel->setChoices(choices);
        panel->setCardWidth(std::clamp(stageWidth - 16, 320, 860));
        const int height = stageHeight > 0 ? stageHeight : panel->height() + 24;
        // A card taller than the stage scrolls, and the scroll bar takes its width off.
        if (panel->height() + 24 > height)
            panel->setCardWidth(std::clamp(stageWidth - 16 - 8, 320, 860));
        stage.resize(stageWidth, height);
        stage.show();
        QTest::qWait(30);
        const QString path = out + QLatin1Char('/') + file + QStringLiteral(".png");
        if (!stage.grab().save(path)) {
            qWarning("could not write %s", qPrintable(path));
            ok = false;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/games"));
    const CatalogPtr catalog = test::shippedCatalog();
    AppTheme theme;
    theme.setAnimated(false);
    Shot shot{*catalog, out};

    const Scene chinese{"chinese",
                        GameKind::falling,
                        "zh-3a",
                        1,
                        GameSpeed::standard,
                        {{QStringLiteral("zh-3a-2"), 1280}, {QStringLiteral("zh-3a-4"), 365}}};
    const Scene english{"english", GameKind::tiles, "en-5b",
                        0,         GameSpeed::fast, {{QStringLiteral("en-5b-3"), 42}}};
    const Scene extra{"extra", GameKind::mole, "zh-extra", 4, GameSpeed::relaxed, {}};

    const std::pair<QSize, const char*> windows[] = {{QSize(960, 640), "960"},
                                                     {QSize(1440, 900), "1440"}};
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        theme.apply(mode, QStringLiteral("default"), 1.0);
        const QString m = appearanceModeName(mode);
        for (const auto& [window, label] : windows) {
            const int available = window.width() - sidebarWidth - pageMargins;
            for (const Scene* scene : {&chinese, &english})
                shot.render(
                    *scene, available, 0,
                    QStringLiteral("setup-%1-%2-%3")
                        .arg(QString::fromLatin1(scene->name), m, QString::fromLatin1(label)));
        }
        // The narrowest card, with the best-score pill under the heading.
        shot.render(chinese, 336, 0, QStringLiteral("setup-chinese-%1-narrow").arg(m));
    }

    theme.apply(AppearanceMode::dark, QStringLiteral("cute"), 1.0);
    shot.render(extra, 700, 0, QStringLiteral("setup-extra-cute"));
    // What a 960 × 640 window shows of it: the stage is shorter than the card and scrolls.
    theme.apply(AppearanceMode::dark, QStringLiteral("default"), 1.0);
    shot.render(chinese, 700, 470, QStringLiteral("setup-chinese-960-scrolls"));
    return shot.ok ? 0 : 1;
}
