/*
 * Drives a whole shell inside a fixture's root widget and checks what a route leads to: its key,
 * title and mode, the screen shown and the sidebar entry marked. Most tests build a fresh fixture,
 * then a shell from its context, then navigate or click and read the result back from the shell,
 * the store or the theme. Others watch timing and painting: when the update check runs, what waits
 * for the records, and what a repaint draws. Steps that finish in later turns of the event loop
 * are waited for before they are checked.
 */
#include "practice/picker_screen.h"
#include "shell/root_shell.h"
#include "shell/sidebar.h"
#include "shell/title_bar.h"
#include "support/paint_spy.h"
#include "support/shell_fixture.h"
#include "support/store_fixture.h"
#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

class TestRootShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills a
    // table, the second runs once per row. Renaming one without the other breaks the pair.
    void routeKeysTitlesAndModes_data();
    void routeKeysTitlesAndModes();
    void sameKeyKeepsTheScreen();
    void missingLessonShowsThePicker();
    void sidebarFollowsTheRoute();
    void sidebarShowsEveryEntry_data();
    void sidebarShowsEveryEntry();
    void themeButtonLeavesSystemMode();
    void automaticUpdateCheck_data();
    void automaticUpdateCheck();
    void recordsStillBeingRead();
    void frameCoversWhatIsUnderIt();
    void firstFrameIconsAreDrawnAhead_data();
    void firstFrameIconsAreDrawnAhead();
};

void TestRootShell::initTestCase() {
    test::shippedCatalog();
}

void TestRootShell::routeKeysTitlesAndModes_data() {
    QTest::addColumn<AppRoute>("route");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mode"); // -1: none
    QTest::newRow("home") << AppRoute(HomeRoute{}) << "home"
                          << "首页" << -1;
    QTest::newRow("picker") << AppRoute(PickerRoute{PracticeMode::words}) << "picker-words"
                            << "英文单词" << int(PracticeMode::words);
    QTest::newRow("free picker") << AppRoute(PickerRoute{PracticeMode::free}) << "picker-free"
                                 << "自由打字" << int(PracticeMode::free);
    // The lesson is part of the key but not of the title, so two poems share a title and still
    // count as different screens.
    QTest::newRow("practice") << AppRoute(PracticeRoute{PracticeMode::chinese, "poem-001"})
                              << "practice-chinese-poem-001"
                              << "中文拼音 · 练习" << int(PracticeMode::chinese);
    QTest::newRow("game") << AppRoute(GameRoute{GameKind::tiles}) << "game-tiles"
                          << "词块消消乐" << int(PracticeMode::game);
    // Title and mode equal those of the free picker above; only the key tells the two routes
    // apart.
    QTest::newRow("free typing") << AppRoute(FreeTypingRoute{}) << "free-typing"
                                 << "自由打字" << int(PracticeMode::free);
    QTest::newRow("stats") << AppRoute(StatsRoute{}) << "stats"
                           << "成绩统计" << -1;
    QTest::newRow("settings") << AppRoute(SettingsRoute{}) << "settings"
                              << "设置" << -1;
}

void TestRootShell::routeKeysTitlesAndModes() {
    QFETCH(AppRoute, route);
    QFETCH(int, mode);
    QTEST(routeKey(route), "key");
    QTEST(titleForRoute(route), "title");
    const auto m = routeMode(route);
    // A route without a mode gives an empty optional, which is turned into -1 so that both cases
    // compare as plain numbers. Home gives -1 this way.
    QCOMPARE(m ? int(*m) : -1, mode);
}

void TestRootShell::sameKeyKeepsTheScreen() {
    test::StoreRoot fixture;
    // The shell has a parent but lives on the stack. Declared after the fixture, it is destroyed
    // first and leaves the root's children; in the other order the root would delete an object it
    // does not own.
    RootShell shell(fixture.context(), &fixture.root());
    shell.resize(1280, 800);
    shell.navigate(PracticeRoute{PracticeMode::chinese, "poem-001"});
    // A QPointer turns null when its widget is destroyed, so it can be read after the screen has
    // been replaced.
    QPointer<QWidget> first = shell.content();
    shell.navigate(PracticeRoute{PracticeMode::chinese, "poem-001"});
    QCOMPARE(shell.content(), first.data());
    shell.navigate(PracticeRoute{PracticeMode::chinese, "poem-002"});
    QVERIFY(shell.content() != first.data());
    QTRY_VERIFY(!first); // the old screen goes away
}

void TestRootShell::missingLessonShowsThePicker() {
    test::StoreRoot fixture;
    RootShell shell(fixture.context(), &fixture.root());
    // The route names a lesson that cannot be found. The title still comes from the route, while
    // the content falls back to a picker instead of a practice screen.
    shell.navigate(PracticeRoute{PracticeMode::chinese, "custom-404"});
    QCOMPARE(shell.titleBar()->title(), QStringLiteral("中文拼音 · 练习"));
    QVERIFY(qobject_cast<PickerScreen*>(shell.content()));
}

void TestRootShell::sidebarFollowsTheRoute() {
    test::StoreRoot fixture;
    RootShell shell(fixture.context(), &fixture.root());
    shell.resize(1280, 800);
    fixture.root().show();
    Sidebar* sidebar = shell.sidebar();
    // Home is selected before any navigation: it is the route a new shell starts on.
    QVERIFY(sidebar->item("首页")->isSelected());

    QTest::mouseClick(sidebar->item("中文拼音"), Qt::LeftButton);
    QCOMPARE(shell.route(), AppRoute(PickerRoute{PracticeMode::chinese}));
    // A practice screen has no entry of its own, so the entry of its mode is the one selected.
    shell.navigate(PracticeRoute{PracticeMode::chinese, "poem-001"});
    QVERIFY(sidebar->item("中文拼音")->isSelected());
    QVERIFY(!sidebar->item("首页")->isSelected());

    // This entry opens the typing screen directly, not the picker for the free mode.
    QTest::mouseClick(sidebar->item("自由打字"), Qt::LeftButton);
    QCOMPARE(shell.route(), AppRoute(FreeTypingRoute{}));
    QTest::mouseClick(sidebar->item("打地鼠"), Qt::LeftButton);
    QCOMPARE(shell.route(), AppRoute(GameRoute{GameKind::mole}));
    // Games are told apart by their kind: opening one must not mark another game's entry.
    QVERIFY(sidebar->item("打地鼠")->isSelected());
    QVERIFY(!sidebar->item("落字成词")->isSelected());
    QTest::mouseClick(sidebar->item("设置"), Qt::LeftButton);
    QCOMPARE(shell.titleBar()->title(), QStringLiteral("设置"));
}

void TestRootShell::sidebarShowsEveryEntry_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("textScale");
    QTest::newRow("roomy") << QSize(1280, 800) << 1.0;
    QTest::newRow("smallest window") << QSize(960, 640) << 1.0;
    QTest::newRow("smallest window, largest text") << QSize(960, 640) << 1.25;
}

// Every entry lies whole inside the list without scrolling, in a short window with large text
// too; the streak card only stays where there is room for it.
void TestRootShell::sidebarShowsEveryEntry() {
    QFETCH(QSize, size);
    QFETCH(double, textScale);
    test::StoreRoot fixture;
    auto* layout = new QVBoxLayout(&fixture.root());
    // Without margins the shell gets the root's full size, so the 960 x 640 row really tests a
    // shell that small.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shell = new RootShell(fixture.context(), &fixture.root());
    layout->addWidget(shell);
    fixture.theme().apply(AppearanceMode::light, QStringLiteral("default"), textScale);
    fixture.root().resize(size);
    fixture.root().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    QTest::qWait(20);
    QScrollArea* list = shell->sidebar()->list();
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    // A maximum of 0 means the list has nothing to scroll, so the positions below are those
    // without scrolling.
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    const QRect viewport = list->viewport()->rect();
    for (const char* label : {"首页", "键位练习", "词块消消乐", "成绩统计", "设置"}) {
        SidebarItem* item = shell->sidebar()->item(QString::fromUtf8(label));
        // The item's place is converted to the viewport's coordinates before comparing. In a
        // viewport 400 high, an item at y = 380 that is 36 high would reach 416 and fail.
        const QRect on(item->mapTo(list->viewport(), QPoint(0, 0)), item->size());
        QVERIFY2(viewport.contains(on), label);
    }
}

void TestRootShell::themeButtonLeavesSystemMode() {
    test::StoreRoot fixture;
    auto& store = fixture.store();
    RootShell shell(fixture.context(), &fixture.root());
    fixture.root().show();
    fixture.theme().apply(AppearanceMode::system, "default", 1.0);
    fixture.theme().setSystemPrefersDark(true);
    QTest::mouseClick(shell.titleBar()->themeButton(), Qt::LeftButton);
    QCOMPARE(store.appearanceModeOption(), AppearanceMode::light); // dark showed the sun
    // The click is checked in the store; the test then hands the stored mode to the theme itself,
    // so the second click starts from light and must give dark.
    fixture.theme().apply(store.appearanceModeOption(), "default", 1.0);
    QTest::mouseClick(shell.titleBar()->themeButton(), Qt::LeftButton);
    QCOMPARE(store.appearanceModeOption(), AppearanceMode::dark);
    fixture.theme().setSystemPrefersDark(false);
}

void TestRootShell::automaticUpdateCheck_data() {
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("hasRelease");
    QTest::addColumn<bool>("onSettings");
    QTest::addColumn<int>("checks");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("new release") << true << true << false << 1 << true;
    QTest::newRow("new release, settings open") << true << true << true << 1 << false;
    QTest::newRow("nothing new") << true << false << false << 1 << false;
    // A release is on offer here, so the zero checks come from the configuration and not from a
    // lack of news.
    QTest::newRow("updates off") << false << true << false << 0 << false;
}

void TestRootShell::automaticUpdateCheck() {
    QFETCH(bool, configured);
    QFETCH(bool, hasRelease);
    QFETCH(bool, onSettings);
    QFETCH(int, checks);
    QFETCH(bool, dialog);
    test::StoreRoot fixture;
    // The test shares ownership of the service with the controller, so it can still read the count
    // of checks.
    auto service = std::make_shared<test::FakeUpdateService>(
        hasRelease ? std::optional(UpdateRelease{"1.2.0", 10, QString(64, u'a'), "更快"})
                   : std::nullopt,
        configured);
    fixture.setUpdates(std::make_unique<UpdateController>(service));
    auto* shell = new RootShell(fixture.context(), &fixture.root());
    (new QVBoxLayout(&fixture.root()))->addWidget(shell);
    if (onSettings)
        shell->navigate(SettingsRoute{});
    QCOMPARE(service->checks, 0); // nothing before the first frame
    fixture.root().resize(1000, 700);
    fixture.root().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    // Gives the check time to run after the first frame, and in the row with updates off, time for
    // an unwanted one to show up.
    QTest::qWait(50);
    QCOMPARE(service->checks, checks);
    const auto dialogs = fixture.root().findChildren<QDialog*>();
    // The list is tested for being empty first, since first() needs an element. No dialog and a
    // hidden one both count as not shown.
    QCOMPARE(!dialogs.isEmpty() && dialogs.first()->isVisible(), dialog);
    for (QDialog* d : dialogs)
        d->reject();
    // The check runs once per run.
    shell->navigate(HomeRoute{});
    QTest::qWait(20);
    QCOMPARE(service->checks, checks);
}

// A long history still being read when the shell is shown: home draws no figure from part of
// it, and the other screens, which draw from all of it, open once it is in.
void TestRootShell::recordsStillBeingRead() {
    // The first argument writes the history into the fixture's folder; the last one holds the
    // reading back until releaseRecords() is called.
    test::StoreRoot fixture(
        [](const QString& root) {
            // Opening a file for writing does not create its folder, so that comes first.
            QDir().mkpath(root + "/KeyQuill");
            QFile file(root + "/KeyQuill/records.json");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"([{"id":"r1","date":"2024-05-01T08:00:00.000","mode":"words",)"
                       R"("lessonID":"w1","lessonTitle":"词","speed":100,"accuracy":90,)"
                       R"("duration":30,"characters":50,"errors":1,"score":null}])");
        },
        nullptr, true);
    RootShell shell(fixture.context(), &fixture.root());
    shell.resize(1280, 800);
    QWidget* home = shell.content();
    // Looks in the current content at each call, so it also serves after a change of screen. A
    // missing tile gives "no tile", which keeps it distinct from a tile with an empty description,
    // the result wanted while records are being read.
    const auto speedShown = [&] {
        for (const QWidget* w : shell.content()->findChildren<QWidget*>())
            if (w->accessibleName() == QStringLiteral("最佳速度"))
                return w->accessibleDescription();
        return QStringLiteral("no tile");
    };
    QCOMPARE(speedShown(), QString());
    QVERIFY(home->findChild<QWidget*>("recentReading"));
    for (const QWidget* pill : home->findChildren<QWidget*>("todayPill"))
        QVERIFY(pill->isHidden());

    shell.navigate(StatsRoute{});
    // The request is kept, not dropped: the route stays home now and becomes statistics after the
    // release, without a second navigate().
    QVERIFY(std::holds_alternative<HomeRoute>(shell.route()));
    fixture.releaseRecords();
    QTRY_VERIFY(std::holds_alternative<StatsRoute>(shell.route()));
    shell.navigate(HomeRoute{});
    // The figure is the speed of the single record written above.
    QCOMPARE(speedShown(), QStringLiteral("100 字/分"));
    QVERIFY(!shell.content()->findChild<QWidget*>("recentReading"));
}

// The shell, its title bar and its sidebar fill themselves opaque: a repaint of any of them paints
// nothing under it (the window's own background, the root view, the shell under its frame).
void TestRootShell::frameCoversWhatIsUnderIt() {
    test::StoreRoot fixture;
    RootShell shell(fixture.context(), &fixture.root());
    shell.resize(1280, 800);
    fixture.root().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    test::PaintSpy root(&fixture.root());
    test::PaintSpy under(&shell);
    const QList<QWidget*> parts{shell.titleBar(), shell.sidebar(), &shell};
    for (QWidget* part : parts) {
        root.reset();
        under.reset();
        test::PaintSpy painted(part);
        part->update();
        QTRY_VERIFY(painted.paints > 0);
        // Other parts may still be settling; under this one nothing is painted.
        const QRect area(part->mapTo(&shell, QPoint()), part->size());
        // The area is in the shell's coordinates and the root's paints are in its own. They agree
        // because the shell is never moved from the root's top left corner.
        QVERIFY(!root.painted.intersects(area));
        // For the shell itself this spy watches the very widget being repainted, so it would
        // always find an overlap.
        if (part != &shell)
            QVERIFY(!under.painted.intersects(area));
    }
}

void TestRootShell::firstFrameIconsAreDrawnAhead_data() {
    QTest::addColumn<bool>("practisedToday");
    QTest::newRow("a new learner") << false;
    QTest::newRow("a record of every mode today") << true;
}

// The icons and logos drawn ahead for the first frame are all its paint asks for: it draws none
// itself. An icon or a logo added to the first screen without its drawing ahead fails here.
void TestRootShell::firstFrameIconsAreDrawnAhead() {
    QFETCH(bool, practisedToday);
    test::StoreRoot fixture;
    if (practisedToday) {
        // Milliseconds times 1000 gives microseconds: 5 ms becomes 5000. Taking off the id then
        // gives each record its own time, one microsecond apart.
        const qint64 now = QDateTime::currentDateTime().toMSecsSinceEpoch() * 1000;
        int id = 0;
        for (const PracticeMode mode : allPracticeModes) {
            ++id;
            PracticeRecord record = test::keyRecord(QString::number(id), now - id);
            record.mode = mode;
            fixture.store().addRecord(record);
        }
    }
    // Earlier tests may have left icons drawn, which would hide one missing from the prepared
    // lists. So the order matters: forget, prepare, build the shell, and only then count.
    detail::forgetDrawnIcons();
    prepareIcons(RootShell::firstFrameIcons(), fixture.root().devicePixelRatioF(),
                 RootShell::firstFrameLogos());
    RootShell shell(fixture.context(), &fixture.root());
    shell.resize(1280, 800);
    const int before = detail::iconsDrawnOnTheUiThread;
    // Renders the shell into a pixmap at once, without showing a window, so the counter can be
    // compared right after it.
    shell.grab();
    QCOMPARE(detail::iconsDrawnOnTheUiThread, before);
}

QTEST_MAIN(TestRootShell)
#include "tst_root_shell.moc"
