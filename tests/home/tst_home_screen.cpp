/*
 * Checks the home screen as a whole against a live store. HomeFixture builds the screen alone and
 * collects the routes it asks for; tests change the store, then read the texts back at once, since
 * the screen is expected to follow each change by itself. The tests that go through shellIn use
 * the real shell instead and follow a click to the route or screen it opens. Every test has its
 * own store, so none sees the records of another.
 */
#include "data/weak_key_drill.h"
#include "home/home_screen.h"
#include "home/mode_card.h"
#include "home/recent_row.h"
#include "practice/practice_screen.h"
#include "shell/root_shell.h"
#include "store/app_store.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/components.h"
#include "ui/page_column.h"
#include "ui/responsive_grid.h"

#include <QDateTime>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// The root shell filling a shown 1280 × 800 root window, as the program shows it.
RootShell* shellIn(test::StoreRoot& root) {
    // The layout and the shell are both children of the root window, which deletes them; callers
    // only borrow the pointer. The window must not have a layout yet.
    auto* layout = new QVBoxLayout(&root.root());
    auto* shell = new RootShell(root.context(), &root.root());
    layout->addWidget(shell);
    root.root().resize(1280, 800);
    root.root().show();
    return shell;
}

// The painted widgets have no meta-object of their own, so findChildren cannot tell them apart.
template <typename T> QList<T*> childrenOf(const QWidget* parent) {
    QList<T*> out;
    // Walks all descendants, not just direct children, and returns the matches in tree order. The
    // list is a snapshot: it does not follow widgets created or deleted later.
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w))
            out << t;
    return out;
}

// Builds a record that is ageSeconds old, by default from this moment and so part of today. The
// duration is fixed at 90 s, which the totals in the tests rely on.
PracticeRecord record(const QString& id, PracticeMode mode, double speed, double accuracy,
                      std::optional<int> score = std::nullopt, qint64 ageSeconds = 0) {
    PracticeRecord r;
    r.id = id;
    // The age is taken off in milliseconds, then the whole is scaled to microseconds.
    r.date = DateTime::fromMicros((QDateTime::currentMSecsSinceEpoch() - ageSeconds * 1000) * 1000);
    r.mode = mode;
    r.lessonID = QStringLiteral("lesson-") + id;
    r.lessonTitle = QStringLiteral("课程 ") + id;
    r.speed = speed;
    r.accuracy = accuracy;
    r.duration = 90;
    r.characters = 100;
    r.score = score;
    return r;
}

// A home screen inside a loaded store, with the routes it asks for.
struct HomeFixture {
    // Owns the window that is the parent of the screen, so the screen is deleted with it and never
    // by hand.
    test::StoreRoot root;
    std::vector<AppRoute> routes;
    // Null until make is called; the finders below use it unchecked, so make has to come first.
    HomeScreen* screen = nullptr;

    // Routes are recorded instead of followed, so the screen stays in place after a click. The
    // callback holds this fixture's address, so the fixture must not be copied or moved once the
    // screen exists.
    HomeScreen& make() {
        screen = new HomeScreen(root.context([this](const AppRoute& r) { routes.push_back(r); }),
                                &root.root());
        root.root().resize(1200, 900);
        screen->resize(1200, 900);
        return *screen;
    }
    // Gives null both when no widget has the name and when it has another type.
    template <typename T> T* find(const QString& name) const {
        return dynamic_cast<T*>(screen->findChild<QWidget*>(name));
    }
    QString pillText() const {
        // isHidden tells whether the pill itself was hidden. isVisible would not do here, because
        // most tests never show the window and it would be false for every widget.
        for (Pill* pill : childrenOf<Pill>(screen))
            if (pill->objectName() == QStringLiteral("todayPill") && !pill->isHidden())
                return pillLabel(pill);
        return {};
    }
    static QString pillLabel(Pill* pill) { return pill->accessibleName(); }
    // The values come in tree order, which the tests read as practice time, streak, best speed and
    // accuracy.
    QStringList tileValues() const {
        QStringList values;
        for (StatTile* tile : childrenOf<StatTile>(screen))
            values << tile->accessibleDescription();
        return values;
    }
    std::vector<ModeCard*> modeCards() const {
        std::vector<ModeCard*> cards;
        for (ModeCard* card : childrenOf<ModeCard>(screen))
            cards.push_back(card);
        return cards;
    }
    // Looks the card up by its mode, so callers do not depend on its position; null when there is
    // none.
    ModeCard* card(PracticeMode mode) const {
        for (ModeCard* c : modeCards())
            if (c->mode() == mode)
                return c;
        return nullptr;
    }
    // Searches anew on each call, because a change of records may replace the rows.
    QList<RecentRow*> recentRows() const { return childrenOf<RecentRow>(screen); }
};

void click(QWidget* w) {
    // QVERIFY returns only from this helper: a null widget marks the test as failed, but the
    // caller carries on with its next line.
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test, so the catalogue is loaded ahead of any
    // screen.
    void initTestCase() { test::shippedCatalog(); }

    // The greeting changes at 5, 11, 13 and 18. The rows hold the last hour before and the first
    // hour of each change, plus both ends of the day.
    void greetingByHour_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("greeting");
        const std::pair<int, const char*> rows[] = {
            {0, "晚上好"},  {4, "晚上好"},  {5, "早上好"},  {10, "早上好"}, {11, "中午好"},
            {12, "中午好"}, {13, "下午好"}, {17, "下午好"}, {18, "晚上好"}, {23, "晚上好"}};
        for (const auto& [hour, greeting] : rows)
            QTest::addRow("%02d", hour) << hour << QString::fromUtf8(greeting);
    }
    void greetingByHour() {
        QFETCH(int, hour);
        QTEST(HomeScreen::greetingFor(hour), "greeting");
    }

    // The line is looked up once and read twice, so setting a new hour source has to change the
    // text of the same widget, at once and without a store change.
    void greetingFollowsTheClockAtEachBuild() {
        HomeFixture f;
        HomeScreen& home = f.make();
        home.setHourSource([] { return 4; });
        auto* greeting = f.find<TextLine>(QStringLiteral("greeting"));
        QVERIFY(greeting);
        QCOMPARE(greeting->text(), QStringLiteral("晚上好，今天也来练一练"));
        home.setHourSource([] { return 5; });
        QCOMPARE(greeting->text(), QStringLiteral("早上好，今天也来练一练"));
    }

    void emptyStore() {
        HomeFixture f;
        f.make();
        QCOMPARE(f.pillText(), QStringLiteral("今天还没有练习"));
        // Time and streak have a true zero, while speed and accuracy have no value without records
        // and show dashes.
        QCOMPARE(f.tileValues(), (QStringList{"0 秒", "0 天", "--", "--"}));
        for (ModeCard* card : f.modeCards()) {
            // The free card speaks of saved writings rather than practice results, so it has its
            // own wording for the empty case.
            const QString expected = card->mode() == PracticeMode::free
                                         ? QStringLiteral("还没有记录")
                                         : QStringLiteral("尚未练习");
            QCOMPARE(card->statusText(), expected);
        }
        QVERIFY(f.recentRows().isEmpty());
        QVERIFY(f.find<QWidget>(QStringLiteral("recentEmpty")));
    }

    void modeCardsInOrderAndTheirMeta() {
        HomeFixture f;
        f.make();
        const auto cards = f.modeCards();
        QCOMPARE(cards.size(), size_t(5));
        const PracticeMode order[] = {PracticeMode::keyboard, PracticeMode::words,
                                      PracticeMode::articles, PracticeMode::chinese,
                                      PracticeMode::free};
        // value(0) gives null for an empty list, where first() would not be allowed.
        auto* grid = childrenOf<ResponsiveGrid>(f.screen).value(0);
        QVERIFY(grid);
        const Catalog& catalog = *test::shippedCatalog();
        for (int i = 0; i < 5; ++i) {
            auto* card = f.card(order[i]);
            QVERIFY(card);
            // The chinese and free cards have longer lines of their own, checked below.
            if (order[i] != PracticeMode::chinese && order[i] != PracticeMode::free)
                QCOMPARE(card->meta(), QString::number(catalog.lessonsFor(order[i]).size()) +
                                           QStringLiteral(" 课"));
        }
        const QString chineseBase =
            QString::number(catalog.lessonsFor(PracticeMode::chinese).size()) +
            QStringLiteral(" 课 · ") + QString::number(catalog.poems().size()) +
            QStringLiteral(" 首诗词");
        QCOMPARE(f.card(PracticeMode::chinese)->meta(), chineseBase);
        QCOMPARE(f.card(PracticeMode::free)->meta(), QStringLiteral("自动保存 · 可续写"));
        // The total on the page counts lessons of all modes and poems together.
        const auto exercises = catalog.lessons().size() + catalog.poems().size();
        QVERIFY(childrenOf<TextLine>(f.screen).size() > 0);
        bool countShown = false;
        // The line has no name to look up, so it is enough that one of the text lines on the page
        // reads exactly this.
        for (TextLine* line : childrenOf<TextLine>(f.screen))
            countShown |= line->text() == QString::number(exercises) + QStringLiteral(" 个练习");
        QVERIFY(countShown);

        // An article adds the third part and counts as an exercise; a writing entry gives the
        // badge.
        AppStore& store = f.root.store();
        store.saveArticle(CustomArticle{QStringLiteral("1"), QStringLiteral("春"),
                                        QStringLiteral("春眠不觉晓"), DateTime::fromMicros(1),
                                        DateTime::fromMicros(1)});
        store.createWritingEntry();
        // Cards are fetched again after the store has changed, so the check holds whether they
        // were updated or replaced.
        QCOMPARE(f.card(PracticeMode::chinese)->meta(),
                 chineseBase + QStringLiteral(" · 1 篇文章"));
        QCOMPARE(f.card(PracticeMode::free)->meta(), QStringLiteral("自动保存 · 1 篇"));
        QCOMPARE(f.card(PracticeMode::free)->statusText(), QStringLiteral("1 篇记录"));
        // Reset first, or the earlier match would let the second check pass. One article and one
        // writing entry raise the total by two.
        countShown = false;
        for (TextLine* line : childrenOf<TextLine>(f.screen))
            countShown |=
                line->text() == QString::number(exercises + 2) + QStringLiteral(" 个练习");
        QVERIFY(countShown);
    }

    void figuresFromRecords() {
        HomeFixture f;
        f.make();
        AppStore& store = f.root.store();
        // Three records of 90 s make 4.5 minutes, which the tile cuts down to 4 rather than
        // rounding to 5.
        store.addRecord(record("1", PracticeMode::keyboard, 100.4, 90));
        store.addRecord(record("2", PracticeMode::words, 120.5, 97));
        // The game's speed of 300 would win if it counted, but the best stays at 120.5, shown as
        // 121. Its accuracy does count: (90 + 97 + 100) / 3 = 95.67 gives 96%, while the other two
        // alone would average 93.5.
        store.addRecord(record("3", PracticeMode::game, 300, 100, 50));
        QCOMPARE(f.pillText(), QStringLiteral("今日已完成 3 次练习"));
        // 270 s today; the streak is today; best speed ignores the game; accuracy counts it.
        QCOMPARE(f.tileValues(), (QStringList{"4 分钟", "1 天", "121 字/分", "96%"}));
        // Each card shows the best of its own mode, rounded: 100.4 gives 100 here and 120.5 gives
        // 121 below.
        QCOMPARE(f.card(PracticeMode::keyboard)->statusText(), QStringLiteral("最佳 100 字/分"));
        QCOMPARE(f.card(PracticeMode::words)->statusText(), QStringLiteral("最佳 121 字/分"));
        QCOMPARE(f.card(PracticeMode::articles)->statusText(), QStringLiteral("尚未练习"));
    }

    void onlyGameRecords() {
        HomeFixture f;
        f.make();
        f.root.store().addRecord(record("g", PracticeMode::game, 40, 94.6, std::nullopt));
        // The game's speed of 40 yields no best speed, so the tile keeps its dashes although a
        // record exists.
        QCOMPARE(f.tileValues().at(2), QStringLiteral("--"));
        QCOMPARE(f.tileValues().at(3), QStringLiteral("95%"));
        QCOMPARE(f.recentRows().size(), 1);
        QCOMPARE(f.recentRows().first()->resultText(), QStringLiteral("0 分"));
    }

    void recentShowsTheFirstFourInStoreOrder() {
        HomeFixture f;
        f.make();
        // Record 1 is 9 s old and record 6 only 4 s, so the order of adding and the order of dates
        // agree.
        for (int i = 1; i <= 6; ++i)
            f.root.store().addRecord(record(QString::number(i), PracticeMode::keyboard, 50 + i, 99,
                                            std::nullopt, 10 - i));
        QStringList shown;
        for (RecentRow* row : f.recentRows())
            shown << row->record().id;
        // The newest comes first, and records 2 and 1 fall outside the four rows.
        QCOMPARE(shown, (QStringList{"6", "5", "4", "3"}));
        QVERIFY(!f.find<QWidget>(QStringLiteral("recentEmpty")));

        // A change that leaves the first four alone keeps the rows.
        const QList<RecentRow*> before = f.recentRows();
        f.root.store().setSoundEnabled(!f.root.store().soundEnabled());
        // Compares pointers, so rows rebuilt with the same content would fail.
        QCOMPARE(f.recentRows(), before);

        // Clearing has to bring the placeholder back, not just remove the rows.
        f.root.store().clearRecords();
        QVERIFY(f.recentRows().isEmpty());
        QVERIFY(f.find<QWidget>(QStringLiteral("recentEmpty")));
    }

    void navigation_data() {
        QTest::addColumn<QString>("target"); // an object name or a mode card
        QTest::addColumn<AppRoute>("route");
        QTest::newRow("hero") << "heroStartButton"
                              << AppRoute(PracticeRoute{PracticeMode::keyboard,
                                                        QStringLiteral("kb-home")});
        QTest::newRow("all records") << "allRecordsLink" << AppRoute(StatsRoute{});
        // The number after the colon is the value of the PracticeMode, which the test casts back.
        QTest::newRow("keyboard") << "mode:0" << AppRoute(PickerRoute{PracticeMode::keyboard});
        QTest::newRow("words") << "mode:1" << AppRoute(PickerRoute{PracticeMode::words});
        QTest::newRow("articles") << "mode:2" << AppRoute(PickerRoute{PracticeMode::articles});
        QTest::newRow("chinese") << "mode:3" << AppRoute(PickerRoute{PracticeMode::chinese});
        QTest::newRow("free") << "mode:4" << AppRoute(FreeTypingRoute{});
    }
    void navigation() {
        QFETCH(QString, target);
        QFETCH(AppRoute, route);
        HomeFixture f;
        f.make();
        // The window is shown and exposed first, so the click reaches a widget that is laid out
        // and on screen.
        f.root.root().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.root.root()));
        // mid(5) drops the prefix "mode:" and leaves the number.
        QWidget* w = target.startsWith(QStringLiteral("mode:"))
                         ? f.card(PracticeMode(target.mid(5).toInt()))
                         : f.find<QWidget>(target);
        click(w);
        // One click must ask for exactly one route; this also guards front() against an empty
        // list.
        QCOMPARE(f.routes.size(), size_t(1));
        QVERIFY(f.routes.front() == route);
    }

    void heroOpensTheDrillInTheShell() {
        test::StoreRoot root;
        RootShell* shell = shellIn(root);
        QVERIFY(QTest::qWaitForWindowExposed(&root.root()));
        // The variable holds the start button, not the home screen. It is searched for inside the
        // content the shell opens with.
        auto* home = shell->content()->findChild<QWidget*>(QStringLiteral("heroStartButton"));
        click(home);
        // Checked before std::get, which would throw for any other kind of route.
        QVERIFY(std::holds_alternative<PracticeRoute>(shell->route()));
        QCOMPARE(std::get<PracticeRoute>(shell->route()).lessonID, QStringLiteral("kb-home"));
    }

    // With enough data the hero card suggests a drill of the weakest keys, and the line opens
    // one in the practice screen; before, it says nothing.
    void heroSuggestsADrillOfTheWeakKeys() {
        test::StoreRoot root;
        RootShell* shell = shellIn(root);
        QVERIFY(QTest::qWaitForWindowExposed(&root.root()));
        auto* home = qobject_cast<HomeScreen*>(shell->content());
        QVERIFY(home);
        // No key statistics exist yet, so there is nothing to suggest.
        QVERIFY(home->suggestionLink()->isHidden());

        KeyStatsCollector run;
        std::int64_t t = 0;
        const QString text = QStringLiteral("fgb asdf jkl; ");
        // Each round types the text once, and f occurs in it twice. With a miss at both in every
        // second round, f gets 20 wrong against 40 correct keys; g, missed in every fourth round,
        // gets 5 against 20. No other key is missed, so the expected order is F, then G.
        for (int round = 0; round < 20; ++round)
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QStringView key = QStringView(text).mid(i, 1);
                if ((key == u"f" && round % 2 == 0) || (key == u"g" && round % 4 == 0))
                    run.wrongKey(key, u"h");
                // The right key follows even after a miss, as when a typist corrects it, and the
                // clock moves on by the same step for each character.
                run.correctKey(key, t += 200'000);
            }
        root.store().addKeyStats(run.stats());
        root.store().addRecord(PracticeRecord{"1", DateTime::fromMicros(1), PracticeMode::words,
                                              "w", "w", 60, 90, 60, 60, 3, std::nullopt});
        QVERIFY(!home->suggestionLink()->isHidden());
        // The accessible name carries the text of the painted line, with the keys in capitals and
        // the weaker one first.
        QCOMPARE(home->suggestionLink()->accessibleName(),
                 QStringLiteral("今日建议：专项练习 F、G"));
        click(home->suggestionLink());
        // Polls until the practice screen is the shell's content, so the test does not rely on the
        // swap happening within the click.
        QTRY_VERIFY(qobject_cast<PracticeScreen*>(shell->content()));
        auto* practice = qobject_cast<PracticeScreen*>(shell->content());
        // The id shows that the generated drill was opened rather than a lesson from the
        // catalogue, and the text has to contain the weakest key.
        QCOMPARE(practice->lesson().id(), weakKeysLessonID());
        QVERIFY(practice->lesson().text().contains(u'f'));
    }
};

// Supplies a main function with the application object that widgets need before they can be
// created.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
