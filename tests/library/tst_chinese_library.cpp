/*
 * Tests the Chinese library from its poem filter up to the whole shell. The filter tests work on
 * plain data. The screen tests hold the screen in a store root that records the requested routes
 * instead of following them, and drive it with clicks, committed text and modal dialogs before
 * checking the store, the routes and the grids. The picker tests use a real RootShell, where
 * navigation replaces the page, so they wait out the cross-fade and look the library up again
 * after each return. Dialogs are reached through QApplication's active modal widget, so one must
 * be closed before the next is opened.
 */
#include "library/article_editor_dialog.h"
#include "library/chinese_library_screen.h"
#include "library/library_poem_filter.h"
#include "practice/practice_screen.h"
#include "shell/root_shell.h"
#include "support/screenshot_tool.h"
#include "support/shell_fixture.h"
#include "theme/format.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/keyboard_focus.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// The point is in the widget's own coordinates. Grid tiles and menu items are painted areas
// addressed by such points, not widgets of their own.
void click(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}
void click(QWidget* widget) {
    click(widget, widget->rect().center());
}

// Chinese arrives in a text field through the input method's commit.
void commitText(QWidget* field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// The id is passed twice, and the text argument is the lines joined with line breaks, so the two
// always agree.
PoemData poem(const QString& id, const QString& title, const QString& author,
              const QString& dynasty, const QString& form, const QStringList& lines) {
    return PoemData(id, id, title, author, dynasty, form, 1, lines, lines.join(u'\n'), {});
}

// A few poems with every field a query may hit.
std::vector<PoemData> fixturePoems() {
    // The positions in the filtering table refer to this order. Dynasty 唐 sits at 0, 2 and 4, "明月"
    // is in a line of 0 and of 1, and only 2 has a Latin title, so adding or moving a poem changes
    // the expected results.
    return {
        poem("p1", "静夜思", "李白", "唐", "五言绝句", {"床前明月光，", "疑是地上霜。"}),
        poem("p2", "水调歌头", "苏轼", "宋", "宋词", {"明月几时有？", "把酒问青天。"}),
        poem("p3", "Ode to Spring", "Anon", "唐", "古体诗", {"春眠不觉晓，"}),
        poem("p4", "天净沙·秋思", "马致远", "元", "元曲", {"枯藤老树昏鸦，"}),
        poem("p5", "登鹳雀楼", "王之涣", "唐", "五言绝句", {"白日依山尽，"}),
    };
}

// A braced list cannot stand to the right of <<, so the table rows need this to give it the vector
// type that the column declares.
std::vector<int> positions(std::initializer_list<int> list) {
    return list;
}

// The library as the chinese picker holds it, in a store root.
struct Library {
    test::StoreRoot fixture;
    // Each route the screen asks for, in order. Nothing follows them, so the library stays in
    // place after a card is clicked.
    std::vector<AppRoute> routes;
    // A child of the fixture's root, which deletes it. A test may delete it earlier and must not
    // use this pointer afterwards.
    ChineseLibraryScreen* screen;

    // The route callback captures this, so a Library has to stay where it was built and must not
    // be copied or moved.
    Library() {
        auto* column = new QVBoxLayout(&fixture.root());
        screen = new ChineseLibraryScreen(
            fixture.context([this](const AppRoute& route) { routes.push_back(route); }),
            &fixture.root());
        column->addWidget(screen);
        fixture.root().resize(1100, 2400);
        fixture.root().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    }
    AppStore& store() { return fixture.store(); }

    // The modal dialog that is open now.
    template <class T> T* openDialog() {
        (void)QTest::qWaitFor(
            [] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; }, 2000);
        // The wait above runs the event loop for up to 2 seconds, so a dialog that opens a little
        // after the click is still found.
        T* found = qobject_cast<T*>(QApplication::activeModalWidget());
        // QVERIFY ends a function with a bare return, which does not fit one that returns a
        // pointer. qFatal stops the whole program instead, so callers need no null check.
        if (!found)
            qFatal("no modal dialog opened");
        return found;
    }

    // Adds an article through the "新增文章" button and the editor.
    void addArticle(const QString& title, const QString& body, bool practise) {
        // The add button is hidden on the poems tab, so the tab is switched before the button is
        // clicked.
        screen->setCurrentTab(ChineseTab::mine);
        click(screen->addArticleButton());
        auto* editor = openDialog<ArticleEditorDialog>();
        QVERIFY(editor->isNew());
        editor->titleField()->setText(title);
        editor->bodyField()->setPlainText(body);
        // The buttons get their actions only when the counters have caught up with the fields.
        // Clicking earlier would do nothing and leave the dialog open.
        QTRY_VERIFY(editor->savePracticeButton()->hasAction());
        click(practise ? static_cast<QWidget*>(editor->savePracticeButton())
                       : editor->saveButton());
        // Callers look at the store and the routes next, so the helper returns only when the
        // editor is closed.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    QPoint tileCenter(LibraryCardGrid* grid, int index) { return grid->tileRect(index).center(); }
};

// Makes a record whose lesson, speed and mode matter to the test; the other values are filler. The
// counter lives as long as the program, so ids and dates differ between tests too. The first
// record gets id 1700000000000001 and the same number of microseconds as its date, the next one
// ends in 2.
PracticeRecord record(const QString& lessonID, double speed,
                      PracticeMode mode = PracticeMode::chinese) {
    static int n = 0;
    PracticeRecord r;
    // The counter is raised here and only read on the next line, so these two statements must keep
    // their order for id and date to match.
    r.id = QString::number(1'700'000'000'000'000 + ++n);
    r.date = DateTime::fromMicros(1'700'000'000'000'000 + n);
    r.mode = mode;
    r.lessonID = lessonID;
    r.lessonTitle = QStringLiteral("t");
    r.speed = speed;
    r.accuracy = 98;
    r.duration = 30;
    r.characters = 20;
    return r;
}

// The library as the program shows it: in the picker's page of the Chinese mode.
ChineseLibraryScreen* openInPicker(RootShell& shell) {
    // Waits 100 ms longer than the cross-fade before searching the shell. The result is null when
    // no library is found, which callers check.
    shell.navigate(PickerRoute{PracticeMode::chinese});
    QTest::qWait(RootShell::crossFadeMs + 100);
    return shell.findChild<ChineseLibraryScreen*>();
}

// The page's scroll area around a widget.
QScrollArea* scrollAreaOf(QWidget* w) {
    // The search starts at the widget itself and climbs through its parents. It ends with null at
    // the top when no scroll area is found.
    for (; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

} // namespace

// Each test that needs a store builds its own fixture, and checks such as "one article" or "one
// record" count on it starting empty.
class TestChineseLibrary final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        installApplicationFont();
        test::shippedCatalog();
    }

    void dynastiesInFirstOccurrenceOrder() {
        const PoemFilter filter(fixturePoems());
        // 唐 occurs three times among the five poems and is listed once, at its first place. The
        // entry for all dynasties comes before the real ones.
        QCOMPARE(filter.dynasties(), QStringList({"全部", "唐", "宋", "元"}));
        // The shipped poems: each dynasty once, where it first occurs.
        QStringList expected{PoemFilter::allDynasties()};
        for (const PoemData& p : test::shippedCatalog()->poems())
            if (!expected.contains(p.dynasty()))
                expected.append(p.dynasty());
        QCOMPARE(PoemFilter(test::shippedCatalog()->poems()).dynasties(), expected);
    }

    void filtering_data() {
        QTest::addColumn<QString>("dynasty");
        QTest::addColumn<QString>("query");
        // Positions in fixturePoems(), counted from 0, not ids: 3 stands for "p4".
        QTest::addColumn<std::vector<int>>("kept");
        QTest::newRow("no filter keeps all in order") << "全部"
                                                      << "" << positions({0, 1, 2, 3, 4});
        // The query trims to nothing, ideographic space included, and so filters nothing out. Only
        // the dynasty still applies.
        QTest::newRow("spaces only: all of the dynasty")
            << "唐" << QStringLiteral("  \u3000 ") << positions({0, 2, 4});
        QTest::newRow("title") << "全部"
                               << "静夜" << positions({0});
        QTest::newRow("author") << "全部"
                                << "苏轼" << positions({1});
        // The dynasty menu is on all here, so the match comes from the query alone. The poem has 元
        // in its dynasty and in its form, and is still returned once.
        QTest::newRow("dynasty text") << "全部"
                                      << "元" << positions({3});
        QTest::newRow("form") << "全部"
                              << "宋词" << positions({1});
        // The words are in the poem's second line, so a search of titles and first lines alone
        // would fail this row.
        QTest::newRow("any line") << "全部"
                                  << "疑是地上" << positions({0});
        QTest::newRow("shared word, trimmed") << "全部"
                                              << " 明月 " << positions({0, 1});
        QTest::newRow("upper-case Latin matches lower-case") << "全部"
                                                             << "SPRING" << positions({2});
        // The query alone keeps 0 and 1, and the dynasty then leaves 1. The next row asks for 元,
        // which has no such poem, and gets nothing.
        QTest::newRow("dynasty and query together") << "宋"
                                                    << "明月" << positions({1});
        QTest::newRow("nothing matches both") << "元"
                                              << "明月" << positions({});
        // 唐 is only the beginning of the given name, and that is not enough: the dynasty must be
        // equal, unlike the query, which matches parts of a field.
        QTest::newRow("dynasty compared exactly") << "唐朝"
                                                  << "" << positions({});
    }
    void filtering() {
        QFETCH(QString, dynasty);
        QFETCH(QString, query);
        QFETCH(std::vector<int>, kept);
        QCOMPARE(PoemFilter(fixturePoems()).filter(dynasty, query), kept);
    }

    // The search field and the chips drive the grid, the count and the empty state; the tab
    // badges count everything regardless.
    void searchAndChipsOnTheScreen() {
        Library lib;
        auto* screen = lib.screen;
        const int poems = int(test::shippedCatalog()->poems().size());
        const int lessons = int(test::shippedCatalog()->lessonsFor(PracticeMode::chinese).size());
        QCOMPARE(screen->currentTab(), ChineseTab::basics);
        QCOMPARE(screen->lessonGrid()->tileCount(), lessons);

        click(screen->tabButton(ChineseTab::poems));
        QCOMPARE(screen->currentTab(), ChineseTab::poems);
        QVERIFY(screen->poemGrid()->isVisible());
        QVERIFY(!screen->addArticleButton()->isVisible());
        QCOMPARE(int(screen->filteredPoems().size()), poems);

        commitText(screen->searchField(), QStringLiteral("明月"));
        // The expected positions come from the filter itself, which the table above checks on
        // fixed poems. This test is about the screen passing on the right query and dynasty, and
        // it survives changes to the shipped poems.
        const auto expected = PoemFilter(test::shippedCatalog()->poems())
                                  .filter(QStringLiteral("全部"), QStringLiteral("明月"));
        // With an empty list the comparisons below would also pass on a screen that shows nothing.
        QVERIFY(!expected.empty());
        QCOMPARE(screen->filteredPoems(), expected);
        QCOMPARE(screen->poemGrid()->tileCount(), int(expected.size()));

        click(screen->dynastyChip(QStringLiteral("元")));
        // Choosing a dynasty must leave the typed query alone, since the two filters work
        // together.
        QCOMPARE(screen->query(), QStringLiteral("明月"));
        QCOMPARE(screen->selectedDynasty(), QStringLiteral("元"));
        const auto both = PoemFilter(test::shippedCatalog()->poems())
                              .filter(QStringLiteral("元"), QStringLiteral("明月"));
        QCOMPARE(screen->filteredPoems(), both);
        // The letters are appended, so the query becomes "明月zzz", which is meant to match no poem
        // and bring up the empty state.
        QTest::keyClicks(screen->searchField(), QStringLiteral("zzz"));
        QVERIFY(screen->filteredPoems().empty());
        QVERIFY(screen->poemsEmptyState()->isVisible());
        QVERIFY(!screen->poemGrid()->isVisible());
        QCOMPARE(screen->countFor(ChineseTab::poems), poems);
        QCOMPARE(screen->countFor(ChineseTab::basics), lessons);

        screen->searchField()->clear();
        // Clearing the field resets only the query, and 元 is still chosen. The full list returns
        // after this click as well.
        click(screen->dynastyChip(PoemFilter::allDynasties()));
        QCOMPARE(int(screen->filteredPoems().size()), poems);
        QVERIFY(!screen->poemsEmptyState()->isVisible());

        // A card starts its poem.
        const PoemData& first = test::shippedCatalog()->poems().front();
        // With no filter active the grid is in catalogue order, so tile 0 belongs to the
        // catalogue's first poem.
        click(screen->poemGrid(), lib.tileCenter(screen->poemGrid(), 0));
        QCOMPARE(lib.routes.size(), size_t(1));
        QCOMPARE(lib.routes.back(),
                 AppRoute(PracticeRoute{PracticeMode::chinese, first.lessonID()}));
    }

    void lessonCardsStartAndShowBestSpeed() {
        Library lib;
        const LessonData lesson = test::shippedCatalog()->lessonsFor(PracticeMode::chinese).at(1);
        // A lesson without records has no speed text at all, rather than a zero.
        QVERIFY(!lib.screen->lessonGrid()->speedText(1));

        lib.store().addRecord(record(lesson.id(), 80.5));
        lib.store().addRecord(record(lesson.id(), 120.5)); // halves round away from zero
        lib.store().addRecord(record(lesson.id(), 300, PracticeMode::game)); // games never count
        // The records were added after the screen was built and no events have run since, so the
        // grid must answer from the store's present state. Of 80.5 and 120.5 the higher is shown,
        // rounded to 121, while the game's 300 is left out.
        QCOMPARE(lib.screen->lessonGrid()->speedText(1).value_or(QString()),
                 QStringLiteral("最佳 121 字/分"));
        click(lib.screen->lessonGrid(), lib.tileCenter(lib.screen->lessonGrid(), 1));
        QCOMPARE(lib.routes.back(), AppRoute(PracticeRoute{PracticeMode::chinese, lesson.id()}));
    }

    void addingAnArticle() {
        Library lib;
        auto* screen = lib.screen;
        screen->setCurrentTab(ChineseTab::mine);
        QVERIFY(screen->articlesEmptyState()->isVisible());
        QVERIFY(screen->addArticleButton()->isVisible());

        // Cancelled: nothing is stored.
        click(screen->firstArticleButton());
        auto* editor = lib.openDialog<ArticleEditorDialog>();
        editor->titleField()->setText(QStringLiteral("不会保存"));
        editor->bodyField()->setPlainText(QStringLiteral("春天"));
        // Both fields are valid at this point, so the store stays empty because of the cancel and
        // not because a save was refused.
        click(editor->cancelButton());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(lib.store().articles().empty());

        // "保存" stays on the tab with the new card before the add card.
        lib.addArticle(QStringLiteral("  春晓  "), QStringLiteral("春眠不觉晓"), false);
        QCOMPARE(lib.store().articles().size(), size_t(1));
        // A copy, since another article is added to the store further down.
        const CustomArticle saved = lib.store().articles().front();
        QCOMPARE(saved.title, QStringLiteral("春晓"));
        QCOMPARE(saved.createdAt, saved.updatedAt);
        // The id is the creation time in microseconds written in decimal, so a time of
        // 1600000000000000 gives "1600000000000000".
        QCOMPARE(saved.id, QString::number(saved.createdAt.microsSinceEpoch()));
        QVERIFY(lib.routes.empty());
        QCOMPARE(screen->currentTab(), ChineseTab::mine);
        QVERIFY(!screen->articlesEmptyState()->isVisible());
        // One article and the add card make two tiles. The tab's badge counts articles only and
        // stays at 1.
        QCOMPARE(screen->articleGrid()->tileCount(), 2);
        QCOMPARE(screen->countFor(ChineseTab::mine), 1);

        // "保存并练习" opens the practice of the new article at once.
        lib.addArticle(QStringLiteral("第二篇"), QStringLiteral("处处闻啼鸟"), true);
        QCOMPARE(lib.store().articles().size(), size_t(2));
        QCOMPARE(lib.routes.size(), size_t(1));
        // The new article is at the back of the store's list. Its lesson is named by "custom-" and
        // the article's id, the form that records and routes use as well.
        QCOMPARE(lib.routes.back(), AppRoute(PracticeRoute{PracticeMode::chinese,
                                                           QStringLiteral("custom-") +
                                                               lib.store().articles().back().id}));
    }

    // A text whose characters all lack pinyin would open a lesson with nothing to type: the
    // editor says so and does not save it.
    void editorWarnsWhenNothingCanBePractised() {
        Library lib;
        lib.screen->setCurrentTab(ChineseTab::mine);
        click(lib.screen->firstArticleButton());
        auto* editor = lib.openDialog<ArticleEditorDialog>();
        // With the title filled in, the hint can only be about the body.
        editor->titleField()->setText(QStringLiteral("生僻字"));
        // 兙 and 兡 have no reading anywhere, not even in Unihan.
        editor->bodyField()->setPlainText(QStringLiteral("\u5159\u5161！"));
        // Brings the counts and the hint up to date at once, so the checks need no waiting.
        editor->flushCounts();
        QCOMPARE(editor->hint().value_or(QString()),
                 QStringLiteral("正文里的字都没有拼音，无法练习，请换成常用汉字。"));
        QVERIFY(!editor->saveButton()->hasAction());
        // One character with a reading is enough to allow saving, even next to one that has none.
        editor->bodyField()->setPlainText(QStringLiteral("\u5159春"));
        editor->flushCounts();
        QVERIFY(!editor->hint());
        QVERIFY(editor->saveButton()->hasAction());
        click(editor->cancelButton());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // In the program the library sits in the picker's page: the empty "我的文章" state, first
    // shown when its tab is clicked, gets all the height it asks for.
    void emptyArticlesStateGetsItsHeightInThePicker() {
        test::StoreRoot fixture;
        RootShell* shell = test::showShell(fixture, {1180, 780});
        auto* library = openInPicker(*shell);
        QVERIFY(library);
        click(library->tabButton(ChineseTab::mine));
        // Gives the page time to lay itself out again after the tab change, before heights are
        // measured.
        QTest::qWait(100);
        QWidget* empty = library->articlesEmptyState();
        QVERIFY(empty->isVisible());
        QVERIFY2(
            empty->height() >= empty->sizeHint().height(),
            qPrintable(
                QStringLiteral("%1 < %2").arg(empty->height()).arg(empty->sizeHint().height())));
        // The state as a whole can be tall enough while a layout squeezes one of its parts, so the
        // direct children are measured too.
        for (QWidget* child : empty->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY(child->height() >= child->sizeHint().height());
    }

    // Back from a poem, the library is as it was left: tab, search, dynasty and scroll.
    void libraryIsAsItWasLeft() {
        test::StoreRoot fixture;
        RootShell* shell = test::showShell(fixture, {1180, 780});
        auto* library = openInPicker(*shell);
        QVERIFY(library);
        click(library->tabButton(ChineseTab::poems));
        library->selectDynasty(QStringLiteral("唐"));
        library->searchField()->setText(QStringLiteral("月"));
        auto* area = scrollAreaOf(library);
        QVERIFY(area);
        // A scroll bar clamps its value to its maximum. Until the filtered list is laid out and
        // leaves more than 200 to scroll, setting 200 would store a smaller number and the last
        // check would fail.
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 200);
        area->verticalScrollBar()->setValue(200);

        shell->navigate(PracticeRoute{PracticeMode::chinese, QStringLiteral("poem-001")});
        QTest::qWait(RootShell::crossFadeMs + 100);
        // The screen found before the navigation may be gone, so the library and its scroll area
        // are both looked up again and the old pointers are not used.
        library = openInPicker(*shell);
        QVERIFY(library);
        QCOMPARE(library->currentTab(), ChineseTab::poems);
        QCOMPARE(library->searchField()->text(), QStringLiteral("月"));
        QCOMPARE(library->selectedDynasty(), QStringLiteral("唐"));
        area = scrollAreaOf(library);
        QVERIFY(area);
        // The position can only be restored once the new page is tall enough, so the check is
        // repeated until it holds or times out.
        QTRY_COMPARE(area->verticalScrollBar()->value(), 200);
    }

    void editingThroughTheCardMenu() {
        Library lib;
        const CustomArticle original{QStringLiteral("1600000000000000"), QStringLiteral("旧题"),
                                     QStringLiteral("旧文"),
                                     DateTime::fromMicros(1'600'000'000'000'000),
                                     DateTime::fromMicros(1'600'000'000'000'000)};
        lib.store().saveArticle(original);
        lib.screen->setCurrentTab(ChineseTab::mine);
        auto* grid = lib.screen->articleGrid();
        const QRect body = grid->tileRect(0);
        // menuButtonRect() is given the tile's size placed at the origin and answers in the tile's
        // own coordinates. Adding the tile's top left corner turns that into a point in the grid.
        click(grid,
              body.topLeft() +
                  ArticleCardGrid::menuButtonRect(QRectF(QPointF(), QSizeF(body.size()))).center());
        QVERIFY(lib.routes.empty()); // the menu button does not start practice

        auto* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        auto* popup = static_cast<LibraryPopupMenu*>(menu);
        // Item 0 edits and item 1 deletes; deletingKeepsRecords() relies on the same order.
        click(popup, popup->itemRect(0).center()); // "编辑文章"
        auto* editor = lib.openDialog<ArticleEditorDialog>();
        QVERIFY(!editor->isNew());
        QCOMPARE(editor->titleField()->text(), original.title);
        editor->titleField()->setText(QStringLiteral("新题"));
        editor->bodyField()->setPlainText(QStringLiteral("新文"));
        QTRY_VERIFY(editor->saveButton()->hasAction());
        click(editor->saveButton());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        // Saving an edit replaces the article under its id, so there is still one. The id and
        // creation time stay, and only the update time moves on.
        QCOMPARE(lib.store().articles().size(), size_t(1));
        const CustomArticle& edited = lib.store().articles().front();
        QCOMPARE(edited.id, original.id);
        QCOMPARE(edited.createdAt, original.createdAt);
        QVERIFY(edited.updatedAt > original.updatedAt);
        QCOMPARE(edited.title, QStringLiteral("新题"));
        QCOMPARE(edited.text, QStringLiteral("新文"));
    }

    void deletingKeepsRecords() {
        Library lib;
        const CustomArticle article{QStringLiteral("1600000000000001"), QStringLiteral("要删的"),
                                    QStringLiteral("文字"), DateTime::fromMicros(1),
                                    DateTime::fromMicros(1)};
        lib.store().saveArticle(article);
        // The record is tied to the article only through this lesson id, which is how it can
        // outlast the article.
        lib.store().addRecord(record(QStringLiteral("custom-") + article.id, 90));
        lib.screen->setCurrentTab(ChineseTab::mine);

        // "取消" keeps it.
        lib.screen->confirmDelete(article);
        auto* dialog = lib.openDialog<QDialog>();
        // The labels and buttons in this dialog are found by object name, so renaming them there
        // breaks the test. The text quotes the article's title.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("deleteArticleText"))->text(),
                 QStringLiteral("「要删的」删除后无法恢复，已有的练习记录会保留。"));
        click(dialog->findChild<QWidget*>(QStringLiteral("deleteCancel")));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(lib.store().articles().size(), size_t(1));

        // Through the card's menu, "删除文章" then "删除".
        auto* grid = lib.screen->articleGrid();
        const QRect body = grid->tileRect(0);
        click(grid,
              body.topLeft() +
                  ArticleCardGrid::menuButtonRect(QRectF(QPointF(), QSizeF(body.size()))).center());
        auto* popup = static_cast<LibraryPopupMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        click(popup, popup->itemRect(1).center());
        dialog = lib.openDialog<QDialog>();
        click(dialog->findChild<QWidget*>(QStringLiteral("deleteConfirm")));
        // Deletion follows the dialog's answer, so the store is polled rather than read once.
        QTRY_VERIFY(lib.store().articles().empty());
        QCOMPARE(lib.store().records().size(), qsizetype(1));
        // With the last article gone the tab returns to its empty state and the badge to 0, as
        // before the first article.
        QVERIFY(lib.screen->articlesEmptyState()->isVisible());
        QCOMPARE(lib.screen->countFor(ChineseTab::mine), 0);
    }

    // A dialog that answers after its screen is gone changes nothing.
    void answersAfterTheScreenIsGoneAreIgnored() {
        Library lib;
        const CustomArticle article{QStringLiteral("1600000000000002"), QStringLiteral("题"),
                                    QStringLiteral("文"), DateTime::fromMicros(1),
                                    DateTime::fromMicros(1)};
        lib.store().saveArticle(article);
        lib.screen->confirmDelete(article);
        auto* dialog = lib.openDialog<QDialog>();
        // The dialog must outlive the screen, since its button is clicked on the next line. Its
        // answer then has no screen to act for, and the article stays.
        delete lib.screen;
        click(dialog->findChild<QWidget*>(QStringLiteral("deleteConfirm")));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(lib.store().articles().size(), size_t(1));
    }

    // Add an article, practise it in the real practice screen, and find its best speed on its
    // card back in the library.
    void practisedArticleShowsItsBestSpeed() {
        test::StoreRoot fixture;
        auto* column = new QVBoxLayout(&fixture.root());
        // No route callback is passed here, unlike in Library: the shell follows routes itself, so
        // saving with practice really opens the practice screen.
        auto* shell = new RootShell(fixture.context(), &fixture.root());
        column->addWidget(shell);
        fixture.root().resize(1280, 800);
        fixture.root().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
        shell->navigate(PickerRoute{PracticeMode::chinese});
        QTest::qWait(RootShell::crossFadeMs + 60);
        auto* library = shell->findChild<ChineseLibraryScreen*>();
        QVERIFY(library);

        library->setCurrentTab(ChineseTab::mine);
        click(library->addArticleButton());
        QTRY_VERIFY(qobject_cast<ArticleEditorDialog*>(QApplication::activeModalWidget()));
        auto* editor = qobject_cast<ArticleEditorDialog*>(QApplication::activeModalWidget());
        editor->titleField()->setText(QStringLiteral("我的短文"));
        editor->bodyField()->setPlainText(QStringLiteral("天气晴朗"));
        QTRY_VERIFY(editor->savePracticeButton()->hasAction());
        click(editor->savePracticeButton());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(fixture.store().articles().size(), size_t(1));
        const QString lessonID = QStringLiteral("custom-") + fixture.store().articles().front().id;
        QCOMPARE(shell->route(), AppRoute(PracticeRoute{PracticeMode::chinese, lessonID}));

        QTest::qWait(RootShell::crossFadeMs + 60);
        auto* practice = shell->findChild<PracticeScreen*>();
        QVERIFY(practice);
        QCOMPARE(practice->lesson().id(), lessonID);
        QString keys;
        // Units without a required input add nothing. For 天气晴朗 the pieces are tian, qi, qing and
        // lang, joined without spaces or tones.
        for (const PracticeUnit& unit : practice->lesson().units())
            keys += unit.req.value_or(QString());
        QCOMPARE(keys, QStringLiteral("tianqiqinglang"));
        QTest::keyClicks(practice->keyboardFocus(), keys);
        // The record is saved by the screen once the last key completes the text, so the test
        // waits for that instead of leaving the page at once.
        QTRY_VERIFY(practice->recordSaved());
        QCOMPARE(fixture.store().records().size(), qsizetype(1));
        const double speed = fixture.store().records().front().speed;
        // The speed depends on how fast the test run types, so only its sign can be checked. The
        // card is later compared with this same value after formatting.
        QVERIFY(speed > 0);

        shell->navigate(PickerRoute{PracticeMode::chinese});
        QTest::qWait(RootShell::crossFadeMs + 60);
        library = shell->findChild<ChineseLibraryScreen*>();
        QVERIFY(library);
        library->setCurrentTab(ChineseTab::mine);
        // Tile 0 is the article, since the add card comes after it.
        QCOMPARE(library->articleGrid()->footerText(0),
                 QStringLiteral("最佳 ") + formatSpeed(speed));
        // Lets the store finish writing before the fixture is destroyed at the end of the test.
        fixture.store().waitForPendingWrites();
    }
};

// Supplies main() with the QApplication that the modal and popup lookups above also go through.
QTEST_MAIN(TestChineseLibrary)
#include "tst_chinese_library.moc"
