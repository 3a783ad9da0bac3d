/*
 * Checks a lesson picker through what a learner sees and does: the cards listed for a mode, the
 * routes sent by a click, the best speeds, and the body that takes the place of the grid in
 * Chinese mode. Each test builds its own PickerFixture, whose store feeds the screen and whose
 * routes vector collects the navigation. Expected lessons are read from the same shipped catalog,
 * so no list of lessons is written out here.
 */
#include "practice/lesson_card.h"
#include "practice/picker_screen.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/page_column.h"
#include "ui/responsive_grid.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

using namespace keyquill;

namespace {

// The counter is static, so ids stay distinct across all tests of one run. The date is
// milliseconds times 1000 because fromMicros takes microseconds: 5 ms becomes 5000.
PracticeRecord record(const QString& lessonID, PracticeMode mode, double speed) {
    static int next = 0;
    PracticeRecord r;
    r.id = QString::number(++next);
    r.date = DateTime::fromMicros(QDateTime::currentMSecsSinceEpoch() * 1000);
    r.mode = mode;
    r.lessonID = lessonID;
    r.lessonTitle = lessonID;
    r.speed = speed;
    r.accuracy = 98;
    r.duration = 60;
    if (mode == PracticeMode::game)
        r.score = 10;
    return r;
}

// The route callback captures this, so a fixture must not be copied or moved once make() has run.
struct PickerFixture {
    test::StoreRoot root;
    std::vector<AppRoute> routes;

    PickerScreen& make(PracticeMode mode, std::function<QWidget*(QWidget*)> body = {}) {
        // The screen is a child of root.root() and goes with it, so the returned reference is good
        // only while the fixture lives.
        auto* screen =
            new PickerScreen(mode, root.context([this](const AppRoute& r) { routes.push_back(r); }),
                             &root.root(), std::move(body));
        root.root().resize(1100, 800);
        screen->resize(1100, 800);
        return *screen;
    }
};

// Cards in grid order. The static_cast is unchecked, so the grid may hold nothing but LessonCards,
// and lessonGrid() must not be null, as it is in Chinese mode with a body.
std::vector<LessonCard*> cardsOf(const PickerScreen& picker) {
    std::vector<LessonCard*> cards;
    for (int i = 0; i < picker.lessonGrid()->count(); ++i)
        cards.push_back(static_cast<LessonCard*>(picker.lessonGrid()->widgetAt(i)));
    return cards;
}

} // namespace

class TestPickerScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::shippedCatalog(); }

    void listsTheModesLessonsAndStartsThem_data() {
        QTest::addColumn<PracticeMode>("mode");
        QTest::newRow("keyboard") << PracticeMode::keyboard;
        QTest::newRow("words") << PracticeMode::words;
        QTest::newRow("articles") << PracticeMode::articles;
    }
    void listsTheModesLessonsAndStartsThem() {
        QFETCH(PracticeMode, mode);
        PickerFixture f;
        PickerScreen& picker = f.make(mode);
        const auto lessons = test::shippedCatalog()->lessonsFor(mode);
        QVERIFY(!lessons.empty());
        const auto cards = cardsOf(picker);
        // Compared first because QCOMPARE leaves the test on a mismatch, so the loop below cannot
        // index past the cards.
        QCOMPARE(cards.size(), lessons.size());
        for (size_t i = 0; i < lessons.size(); ++i)
            QCOMPARE(cards[i]->lesson().id(), lessons[i].id());

        f.root.root().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.root.root()));
        LessonCard* last = cards.back();
        last->window()->activateWindow();
        // A tap on empty space inside the card counts as a tap on the card.
        QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(last->width() - 12, last->height() / 2));
        QCOMPARE(f.routes.size(), size_t(1));
        QVERIFY(f.routes.front() == AppRoute(PracticeRoute{mode, lessons.back().id()}));

        auto* back =
            dynamic_cast<TextLink*>(picker.findChild<QWidget*>(QStringLiteral("backLink")));
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        QVERIFY(f.routes.back() == AppRoute(HomeRoute{}));
    }

    // The records arrive after the picker is built, so this also checks that it follows the store.
    // Without records the picker gives 0.0 and a card gives an empty optional.
    void bestSpeeds() {
        PickerFixture f;
        PickerScreen& picker = f.make(PracticeMode::keyboard);
        QCOMPARE(picker.bestSpeed(), 0.0);
        for (LessonCard* card : cardsOf(picker))
            QVERIFY(!card->bestSpeed());

        const auto lessons = test::shippedCatalog()->lessonsFor(PracticeMode::keyboard);
        const QString first = lessons.front().id();
        AppStore& store = f.root.store();
        // Of 80 and 120.5 the higher must win. The 400 has the same lesson id, so only its mode
        // keeps it out.
        store.addRecord(record(first, PracticeMode::keyboard, 80));
        store.addRecord(record(first, PracticeMode::keyboard, 120.5));
        store.addRecord(record(first, PracticeMode::game, 400));    // games never count
        store.addRecord(record("other", PracticeMode::words, 300)); // another mode
        QCOMPARE(picker.bestSpeed(), 120.5);
        const auto cards = cardsOf(picker);
        QCOMPARE(cards.front()->bestSpeed(), std::optional<double>(120.5));
        QCOMPARE(cards.front()->bestSpeed(), store.bestSpeedFor(first));
        for (size_t i = 1; i < cards.size(); ++i)
            QCOMPARE(cards[i]->bestSpeed(), store.bestSpeedFor(cards[i]->lesson().id()));
    }

    void gamePickerShowsNoBestSpeed() {
        PickerFixture f;
        // Stored before the picker is built and with a speed of 50, yet the picker must still give
        // 0.0.
        f.root.store().addRecord(record("falling-1", PracticeMode::game, 50));
        PickerScreen& picker = f.make(PracticeMode::game);
        QCOMPARE(picker.bestSpeed(), 0.0);
        // No game lessons in the catalog: the row stays above an empty grid.
        QCOMPARE(picker.lessonGrid()->count(),
                 int(test::shippedCatalog()->lessonsFor(PracticeMode::game).size()));
        bool row = false;
        for (QWidget* line : picker.findChildren<QWidget*>())
            if (auto* text = dynamic_cast<TextLine*>(line))
                row |= text->text() == QStringLiteral("选择课程");
        QVERIFY(row);
    }

    void chineseShowsTheBodyInsteadOfTheGrid() {
        PickerFixture f;
        QWidget* made = nullptr;
        PickerScreen& picker = f.make(PracticeMode::chinese, [&made](QWidget* parent) {
            made = new QLabel(QStringLiteral("library"), parent);
            return made;
        });
        // Checked right after make(), so the body has to be built while the screen is constructed,
        // not later.
        QVERIFY(made);
        QVERIFY(picker.isAncestorOf(made));
        QVERIFY(!picker.lessonGrid());
        QVERIFY(!picker.findChild<QWidget*>(QStringLiteral("lessonGrid")));
        // Without a body the header still shows.
        PickerScreen& bare = f.make(PracticeMode::chinese);
        QVERIFY(bare.findChild<QWidget*>(QStringLiteral("modeHeader")));
    }
};

QTEST_MAIN(TestPickerScreen)
#include "tst_picker_screen.moc"
