// The real program in a virtual display, played with real input events: "落字成词" from the
// sidebar, the second level of the first English textbook chosen in the set-up panel, the run
// started and played to its end by typing the level's words, and the one record it leaves
// checked in records.json.
//
// The test does not read the board: it knows the level's words from the shipped content and
// types them over and over, each followed by Backspaces, as a player who tries every word.
// Letters that no word on the board continues are taken back by the game.
#include "data/catalog.h"
#include "games/game_screen.h"
#include "games/game_setup_panel.h"
#include "games/setup_parts.h"
#include "models/game_kind.h"
#include "services/plugin_registry.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "shell/sidebar.h"
#include "support/offscreen_root_view.h"
#include "support/program_window.h"
#include "support/shell_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

constexpr QSize windowSize(1180, 780); // the host window's initial size

struct Points {
    QPoint sidebarEntry, levelCard, startButton;
};

// Where to click: the same root view laid out offscreen at the window's size over an empty
// data folder, as the program lays it out on screen.
std::optional<Points> locate(const GameLevel& level) {
    const PluginRegistry host;
    QWidget window;
    RootShell* shell = test::showRootViewOffscreen(window, host, windowSize);
    if (!shell)
        return std::nullopt;
    const auto centre = [&window](QWidget* w) { return w->mapTo(&window, w->rect().center()); };
    Points points;
    points.sidebarEntry = centre(shell->sidebar()->item(gameKindTitle(GameKind::falling)));
    shell->navigate(GameRoute{GameKind::falling});
    QTest::qWait(RootShell::crossFadeMs + 200);
    auto* screen = qobject_cast<GameScreen*>(shell->content());
    if (!screen)
        return std::nullopt;
    QWidget* card = nullptr;
    for (LevelCard* c : screen->setupPanel()->levelCards())
        if (c->level().id == level.id)
            card = c;
    if (!card)
        return std::nullopt;
    points.levelCard = centre(card);
    screen->chooseLevel(level);
    QTest::qWait(100);
    points.startButton = centre(screen->setupPanel()->startButton());
    return points;
}

} // namespace

class TestE2EGame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsAFallingWordsRunToItsEnd() {
        for (const char* tool : {"Xvfb", "xdotool"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        QTemporaryDir locatorData, appData, runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        const Catalog& catalog = *test::shippedCatalog();
        const GameTextbook& book = catalog.englishTextbooks().front();
        QVERIFY(book.levels.size() >= 2);
        const GameLevel& level = *book.levels[1];

        qputenv("XDG_DATA_HOME", locatorData.path().toLocal8Bit());
        const std::optional<Points> points = locate(level);
        QVERIFY2(points, "the game page or its set-up panel could not be laid out");

        test::VirtualDisplay xvfb;
        QVERIFY2(!xvfb.start(QStringLiteral("1440x900x24")).isEmpty(), "Xvfb does not start");
        test::ProgramWindow program;
        const QString error =
            program.start(xvfb, QStringLiteral(KEYQUILL_BINARY_DIR "/bin/KeyQuill"), appData.path(),
                          runtime.path(), 20000);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QProcessEnvironment& env = program.env();
        const QString& window = program.window();
        QTest::qWait(2500); // start-up ends and the first frames paint
        const QPoint origin = program.origin();
        const int x = origin.x(), y = origin.y();
        const auto click = [&](QPoint at) {
            test::runTool(QStringLiteral("xdotool"),
                          {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
            test::runTool(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(x + at.x()), QString::number(y + at.y()),
                           QStringLiteral("click"), QStringLiteral("1")},
                          env);
        };
        click(points->sidebarEntry);
        QTest::qWait(RootShell::crossFadeMs + 800);
        click(points->levelCard);
        QTest::qWait(400);
        click(points->startButton);
        QTest::qWait(600);

        // Every word of the level, each followed by Backspaces that clear what a partly matching
        // word on the board kept, in one xdotool call per round.
        QStringList round;
        for (const GameWord& word : level.words) {
            round << QStringLiteral("type") << QStringLiteral("--delay") << QStringLiteral("10")
                  << word.pinyin << QStringLiteral("key") << QStringLiteral("--delay")
                  << QStringLiteral("5");
            for (int i = 0; i < 4; ++i)
                round << QStringLiteral("BackSpace");
        }
        const QString recordsPath = appData.path() + QStringLiteral("/KeyQuill/records.json");
        const auto storedRecords = [&] {
            QFile f(recordsPath);
            if (!f.open(QIODevice::ReadOnly))
                return QJsonArray();
            return QJsonDocument::fromJson(f.readAll()).array();
        };
        QElapsedTimer played;
        played.start();
        while (storedRecords().isEmpty() && played.elapsed() < 150000) {
            test::runTool(QStringLiteral("xdotool"),
                          {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
            test::runTool(QStringLiteral("xdotool"), round, env, 60000);
        }
        QTest::qWait(1500); // nothing more is stored after the run's end
        const QJsonArray records = storedRecords();
        QCOMPARE(records.size(), 1);
        const QJsonObject record = records.first().toObject();
        QCOMPARE(record.value("mode").toString(), QStringLiteral("game"));
        QCOMPARE(record.value("lessonID").toString(), recordIDFor(GameKind::falling, level));
        QVERIFY2(record.value("score").toInt() > 0, "the run scored nothing");
    }
};

QTEST_MAIN(TestE2EGame)
#include "tst_e2e_game.moc"
