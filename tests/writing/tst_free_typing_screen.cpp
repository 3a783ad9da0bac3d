/*
 * Drives the free typing screen with simulated keys, input method commits and mouse clicks, and
 * compares what it shows with what the store holds. Tests that need the screen on its own build a
 * Page: it seeds writing_entries.json, opens a store over it and shows the screen with a clock the
 * test moves by hand. Text goes in through typeInto, and then a test either waits for the autosave
 * timer with the QTRY macros or makes the screen save at once by leaving it, switching entry or
 * starting a new one. Tests of that second kind use a delay of 10 s or the default one and check
 * right after the action, so the timer cannot be what saved. The screen has to be destroyed before
 * the store, because its last save goes there.
 */
#include "base/clock.h"
#include "models/grid_typography.h"
#include "shell/root_shell.h"
#include "store/app_store.h"
#include "support/screenshot_tool.h"
#include "support/shell_fixture.h"
#include "support/store_fixture.h"
#include "ui/choice_chip.h"
#include "ui/components.h"
#include "ui/confirm_dialog.h"
#include "writing/free_typing_screen.h"
#include "writing/paper_editor.h"
#include "writing/writing_entry_list.h"
#include "writing/writing_guide_dialog.h"
#include "writing/writing_look_bar.h"

#include <QDateTime>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

// Types as the user does: Latin keys one by one, Chinese text as an input method commits it.
void typeInto(QWidget* field, const QString& text) {
    // An empty text stays Latin and clicks no keys. A single character from 0x80 up sends the
    // whole text as one commit, so a mixed text is not split between the two ways.
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin) {
        QTest::keyClicks(field, text);
        return;
    }
    // sendEvent delivers the commit before it returns, so callers can check the pending save or
    // the dirty state on the next line.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

// Long enough that the checks between two keystrokes never race the timer, short enough
// that a test does not wait long.
constexpr auto shortDelay = 300ms;

// Holds the values as they will stand between JSON quotes, not as plain text: a line break is
// written as backslash and n, which is why the text of "a" is a raw string literal.
struct StoredEntry {
    QByteArray id, title, text, updatedAt;
};

// Splices the fields in without escaping, so they must already be valid inside a JSON string. The
// createdAt time is the same for each entry; updatedAt is what tells them apart in age.
QByteArray entriesJson(const std::vector<StoredEntry>& entries) {
    QByteArray out = "[";
    for (const StoredEntry& e : entries) {
        // A size of 1 means the opening bracket stands alone, so the first entry gets no comma
        // before it. No entries at all give "[]".
        if (out.size() > 1)
            out += ',';
        // The raw literals end at )" and so may hold plain quotes; the ones around each value come
        // from here, not from the fields.
        out += R"({"id":")" + e.id + R"(","title":")" + e.title + R"(","text":")" + e.text +
               R"(","createdAt":"2024-01-01T08:00:00.000","updatedAt":")" + e.updatedAt + R"("})";
    }
    return out + "]";
}

// Two entries as the store loads them: newest first, so "b" is first and active.
const std::vector<StoredEntry> twoEntries = {
    {"a", "旧的一篇", R"(第一篇\n写了两行)", "2024-03-01T10:15:00.000"},
    {"b", "", R"(第二篇的正文)", "2024-03-02T21:40:00.000"},
};

// The free typing screen over a store that starts with `entries`, in a shown window, with a
// manual clock and a short autosave delay.
class Page {
public:
    // The lambda writes the file while root_ is being constructed, so the entries are in place by
    // the time the body below builds the screen over the loaded store.
    explicit Page(const std::vector<StoredEntry>& entries = {},
                  std::chrono::milliseconds delay = shortDelay)
        : root_([&](const QString& dataRoot) {
            // Without entries no file is written, and the store starts as on a first run.
            if (!entries.empty())
                test::writeBytes(dataRoot + QStringLiteral("/KeyQuill/writing_entries.json"),
                                 entriesJson(entries));
        }) {
        auto* layout = new QVBoxLayout(&root_.root());
        layout->setContentsMargins(0, 0, 0, 0);
        // The screen gets a pointer to the clock, so the clock must outlive it; ~Page sees to that
        // by deleting the screen in its body, before the members go.
        screen = new FreeTypingScreen(root_.context(), &root_.root(),
                                      FreeTypingScreen::Options{&clock, delay});
        layout->addWidget(screen);
        root_.root().resize(1200, 800);
        root_.root().show();
        root_.root().activateWindow();
        // A widget reports hasFocus() only while its window is active, so the focus checks in the
        // tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&root_.root()));
    }
    // The screen goes first: its last save needs the store.
    ~Page() { delete screen; }

    AppStore& store() { return root_.store(); }
    QWidget& root() { return root_.root(); }
    QString dataRoot() const { return root_.dataRoot(); }
    // Looks the entry up anew at each call and gives null once it is deleted. Call it again after
    // a save or a deletion rather than keeping the pointer.
    const WritingEntry* stored(const QString& id) { return store().writingEntryByID(id); }
    QTextEdit* body() const { return screen->editor()->field(); }
    // Types at the end of the body as the user does.
    void type(const QString& text) {
        // Moving the caret first makes the text an addition wherever the caret was: 加 typed into
        // 第二篇的正文 gives 第二篇的正文加.
        body()->setFocus();
        body()->moveCursor(QTextCursor::End);
        typeInto(body(), text);
    }
    // Replaces the body as a paste over everything does.
    void pasteBody(const QString& text) {
        // The insertion replaces the selection, so an empty text clears the body.
        body()->selectAll();
        body()->insertPlainText(text);
    }

    // Counts in microseconds, hence the milliseconds times 1000. It starts at 14:07 local time,
    // later than the updatedAt of both seeded entries, so a fresh save can be told from a loaded
    // time.
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(14, 7)).toMSecsSinceEpoch() * 1000};
    FreeTypingScreen* screen = nullptr;

private:
    test::StoreRoot root_;
};

// Formats in local time, and the seconds are cut off, not rounded: 14:08:30 gives 14:08.
QString hhmm(qint64 micros) {
    return QDateTime::fromMSecsSinceEpoch(micros / 1000).toString(QStringLiteral("HH:mm"));
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the test of the same name. Each test builds its own store, so none depends on what
// an earlier one left behind.
class TestFreeTypingScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyStateStartsTheFirstEntryWithTheCaretInItsBody();
    void opensTheActiveEntryWithItsSaveTime();
    void autosaveWaitsForAPauseInTyping();
    void typingTheTitleSavesItAndChangesTheHint();
    void caretMovesRearmTheTimerButStoreNothing();
    void leavingWithAPendingSaveStoresAtOnce_data();
    void leavingWithAPendingSaveStoresAtOnce();
    void theLastSaveReachesTheFileBeforeTheStoreGoes();
    void selectingAnotherEntryStoresTheOpenOneFirst();
    void selectingTheOpenEntryOnlyMovesTheCaret();
    void newEntryStoresTheOpenOneFirst();
    void deletingEntries_data();
    void deletingEntries();
    void deletingTheOpenEntryWhileASaveIsPendingKeepsItDeleted();
    void countsCharactersAndLines_data();
    void countsCharactersAndLines();
    void headerAndListFollowTheStore();
    void footerShowsTheFirstSuggestionOnEveryPaper();
    void footerAndStatusFollowTheSaveState();
    void sizeChipIsSelectedWithinATolerance_data();
    void sizeChipIsSelectedWithinATolerance();
    void chipsChangeTheSettingsAndThePaperAtOnce();
    void guideDialogShowsTheRules();
    void theShellOpensTheScreenForItsRoute();
};

void TestFreeTypingScreen::emptyStateStartsTheFirstEntryWithTheCaretInItsBody() {
    Page page;
    QVERIFY(page.screen->showsEmptyState());
    QCOMPARE(page.screen->headerSummary(), QStringLiteral("0 篇 · 0 字符"));
    QVERIFY(!page.screen->currentID());
    // Nothing is open: the (hidden) editor's changes are not tracked.
    page.pasteBody(QStringLiteral("无处安放"));
    QVERIFY(!page.screen->autosavePending());
    page.pasteBody(QString());

    // The click has to create the entry, open it and make it the store's active one; the id is
    // read from the store and compared on both sides.
    QTest::mouseClick(page.screen->firstEntryButton(), Qt::LeftButton);
    QVERIFY(!page.screen->showsEmptyState());
    QCOMPARE(page.store().writingEntries().size(), std::size_t(1));
    const QString id = page.store().writingEntries().front().id;
    QCOMPARE(page.screen->currentID(), std::optional<QString>(id));
    QCOMPARE(page.store().writingEntryID(), id);
    // Focus may arrive a little after the click, so this check retries while the ones around it do
    // not.
    QTRY_VERIFY(page.body()->hasFocus());
    QVERIFY(page.body()->toPlainText().isEmpty());
    QVERIFY(page.body()->textCursor().atEnd());
    QCOMPARE(page.screen->titleHint(), QStringLiteral("未命名练习"));
    QCOMPARE(page.screen->entryList()->tiles().size(), std::size_t(1));
}

void TestFreeTypingScreen::opensTheActiveEntryWithItsSaveTime() {
    Page page(twoEntries);
    QCOMPARE(page.screen->currentID(), std::optional<QString>(QStringLiteral("b")));
    QCOMPARE(page.body()->toPlainText(), QStringLiteral("第二篇的正文"));
    QVERIFY(page.screen->titleField()->text().isEmpty());
    // An empty title: the hint is the first line of the body.
    QCOMPARE(page.screen->titleHint(), QStringLiteral("第二篇的正文"));
    // Hours and minutes only, even for another day.
    QCOMPARE(page.screen->saveStatus(), QStringLiteral("已保存 21:40"));
    QVERIFY(!page.screen->isDirty());
    QVERIFY(!page.screen->autosavePending());
}

void TestFreeTypingScreen::autosaveWaitsForAPauseInTyping() {
    // A longer delay than the other tests use: a wait may overshoot by a few hundred
    // milliseconds on a loaded machine.
    constexpr auto delay = 900ms;
    Page page(twoEntries, delay);
    page.type(QStringLiteral("加"));
    QVERIFY(page.screen->autosavePending());
    QVERIFY(page.screen->isDirty());
    QCOMPARE(page.screen->saveStatus(), QStringLiteral("正在自动保存…"));
    // Each wait is 900 * 2 / 3 = 600 ms. At the check about 1200 ms have passed since the first
    // key but 600 since the second, which leaves some 300 ms for a wait that overshoots. A timer
    // that was not restarted by the second key would have fired by then.
    QTest::qWait(int(delay.count() * 2 / 3));
    page.type(QStringLiteral("油"));
    QTest::qWait(int(delay.count() * 2 / 3));
    // More than the delay since the first key, less since the second: nothing stored yet.
    QCOMPARE(page.stored(QStringLiteral("b"))->text, QStringLiteral("第二篇的正文"));
    QVERIFY(page.screen->autosavePending());

    // The clock moves while the save is pending, so updatedAt must be the time of the save and not
    // of the last key: 14:07:00 plus 90 s is 14:08:30, shown as 14:08.
    page.clock.advanceMs(90'000);
    QTRY_VERIFY(!page.screen->autosavePending());
    const WritingEntry* entry = page.stored(QStringLiteral("b"));
    QCOMPARE(entry->text, QStringLiteral("第二篇的正文加油"));
    QCOMPARE(entry->updatedAt.microsSinceEpoch(), page.clock.nowMicros());
    QCOMPARE(page.screen->saveStatus(), QStringLiteral("已保存 ") + hhmm(page.clock.nowMicros()));
    QVERIFY(!page.screen->isDirty());
}

void TestFreeTypingScreen::typingTheTitleSavesItAndChangesTheHint() {
    Page page(twoEntries);
    QLineEdit* title = page.screen->titleField();
    title->setFocus();
    typeInto(title, QStringLiteral("春天"));
    QVERIFY(page.screen->autosavePending());
    // Title and body share the autosave. Once it has run, the hint turns from the first line of
    // the body to the title, and the tile in the list shows the title as well.
    QTRY_COMPARE(page.stored(QStringLiteral("b"))->title, QStringLiteral("春天"));
    QCOMPARE(page.screen->titleHint(), QStringLiteral("春天"));
    QCOMPARE(page.screen->entryList()->tileFor(QStringLiteral("b"))->entry().displayTitle(),
             QStringLiteral("春天"));
}

// The key changes no text, so when the timer fires there is nothing to store: updatedAt stays as
// it was and the status still reads 21:40, although the clock stands at 14:07.
void TestFreeTypingScreen::caretMovesRearmTheTimerButStoreNothing() {
    Page page(twoEntries);
    const DateTime before = page.stored(QStringLiteral("b"))->updatedAt;
    page.body()->setFocus();
    QTest::keyClick(page.body(), Qt::Key_End);
    QVERIFY(page.screen->autosavePending());
    QTRY_VERIFY(!page.screen->autosavePending());
    QCOMPARE(page.stored(QStringLiteral("b"))->updatedAt, before);
    QCOMPARE(page.screen->saveStatus(), QStringLiteral("已保存 21:40"));
}

// Goes through the data table as a type of its own, so addColumn and QFETCH must both name Leave.
enum class Leave { hide, destroy, navigate };

void TestFreeTypingScreen::leavingWithAPendingSaveStoresAtOnce_data() {
    QTest::addColumn<Leave>("leave");
    QTest::newRow("window hidden") << Leave::hide;
    QTest::newRow("screen destroyed") << Leave::destroy;
    QTest::newRow("shell shows another route") << Leave::navigate;
}

void TestFreeTypingScreen::leavingWithAPendingSaveStoresAtOnce() {
    QFETCH(Leave, leave);
    // This row needs a whole shell, since it is the shell that takes the screen away. It therefore
    // has its own fixture instead of a Page, and the screen runs with its default delay.
    if (leave == Leave::navigate) {
        test::StoreRoot fixture([](const QString& dataRoot) {
            test::writeBytes(dataRoot + QStringLiteral("/KeyQuill/writing_entries.json"),
                             entriesJson(twoEntries));
        });
        {
            RootShell* shell = test::showShell(fixture);
            shell->navigate(FreeTypingRoute{});
            auto* screen = qobject_cast<FreeTypingScreen*>(shell->content());
            QVERIFY(screen);
            QCOMPARE(screen->autosaveDelay(), FreeTypingScreen::defaultAutosaveDelay);
            screen->editor()->field()->setFocus();
            // The caret is not moved to the end here as Page::type does. It stands at the start of
            // the freshly opened body, which is why the stored text below begins with 走.
            typeInto(screen->editor()->field(), QStringLiteral("走"));
            QVERIFY(screen->autosavePending());
            // The store is checked straight after this call with no event loop in between, so the
            // save must be finished when navigate returns.
            shell->navigate(HomeRoute{});
            QCOMPARE(fixture.store().writingEntryByID(QStringLiteral("b"))->text,
                     QStringLiteral("走第二篇的正文"));
            // The shell works on the fixture's store, so it has to go before the fixture does.
            delete shell;
        }
        return;
    }
    // Ten seconds is far beyond the length of the test; a stored text can come from hiding or
    // destroying the screen, not from the timer.
    Page page(twoEntries, 10s);
    page.type(QStringLiteral("停"));
    QVERIFY(page.screen->autosavePending());
    if (leave == Leave::hide) {
        page.root().hide();
    } else {
        delete page.screen;
        // Keeps ~Page from deleting the screen a second time; deleting a null pointer does
        // nothing.
        page.screen = nullptr;
    }
    QCOMPARE(page.stored(QStringLiteral("b"))->text, QStringLiteral("第二篇的正文停"));
}

// Builds the context by hand because the test must destroy the store itself and then read the
// file, while Page keeps its store until its own end.
void TestFreeTypingScreen::theLastSaveReachesTheFileBeforeTheStoreGoes() {
    // As the program ends: the screen goes, then the store, whose write queue finishes first.
    test::StoreHarness harness;
    test::writeBytes(harness.file(QStringLiteral("writing_entries.json")), entriesJson(twoEntries));
    auto store = harness.loaded();
    AppTheme theme;
    SoundService sounds{{}, QString()};
    WindowControls window;
    auto updates = test::disabledUpdates();
    const CatalogPtr catalog = test::storeCatalog();
    // Holds the services by reference, so the locals above must outlive the screen that is built
    // from it.
    const AppContext context{.store = *store,
                             .catalog = *catalog,
                             .sounds = sounds,
                             .theme = theme,
                             .updates = *updates,
                             .window = window};
    auto screen = std::make_unique<FreeTypingScreen>(context, nullptr,
                                                     FreeTypingScreen::Options{nullptr, 10s});
    screen->editor()->field()->insertPlainText(QStringLiteral("最后一句"));
    QVERIFY(screen->autosavePending());
    // The order matters: destroying the screen hands the pending text to the store, and destroying
    // the store then waits until it is written. Reading the file before the second step could find
    // the old text.
    screen.reset();
    store.reset();
    const QByteArray file = test::readBytes(harness.file(QStringLiteral("writing_entries.json")));
    QVERIFY2(file.contains("最后一句"), file.constData());
}

// With a 10 s delay the text of "b" can be in the store only because the click saved it before
// loading "a". The status then shows the loaded entry's own time, 10:15, not the time of the save
// just made.
void TestFreeTypingScreen::selectingAnotherEntryStoresTheOpenOneFirst() {
    Page page(twoEntries, 10s);
    page.type(QStringLiteral("完"));
    QTest::mouseClick(page.screen->entryList()->tileFor(QStringLiteral("a")), Qt::LeftButton, {},
                      QPoint(20, 20));
    QCOMPARE(page.stored(QStringLiteral("b"))->text, QStringLiteral("第二篇的正文完"));
    QCOMPARE(page.screen->currentID(), std::optional<QString>(QStringLiteral("a")));
    QCOMPARE(page.store().writingEntryID(), QStringLiteral("a"));
    QCOMPARE(page.body()->toPlainText(), QStringLiteral("第一篇\n写了两行"));
    QCOMPARE(page.screen->titleField()->text(), QStringLiteral("旧的一篇"));
    QCOMPARE(page.screen->saveStatus(), QStringLiteral("已保存 10:15"));
    QVERIFY(page.body()->textCursor().atEnd());
    QVERIFY(page.screen->entryList()->tileFor(QStringLiteral("a"))->isCurrent());
    QVERIFY(!page.screen->entryList()->tileFor(QStringLiteral("b"))->isCurrent());
}

void TestFreeTypingScreen::selectingTheOpenEntryOnlyMovesTheCaret() {
    Page page(twoEntries);
    QTextCursor start = page.body()->textCursor();
    start.setPosition(0);
    page.body()->setTextCursor(start);
    // Moving the caret has armed the timer. Waiting until it has fired keeps a late autosave from
    // mixing with what selectEntry does below.
    QTRY_VERIFY(!page.screen->autosavePending());
    const DateTime before = page.stored(QStringLiteral("b"))->updatedAt;
    page.screen->selectEntry(QStringLiteral("b"));
    QVERIFY(page.body()->textCursor().atEnd());
    QCOMPARE(page.body()->toPlainText(), QStringLiteral("第二篇的正文"));
    QCOMPARE(page.stored(QStringLiteral("b"))->updatedAt, before);
}

void TestFreeTypingScreen::newEntryStoresTheOpenOneFirst() {
    Page page(twoEntries, 10s);
    page.type(QStringLiteral("新"));
    QTest::mouseClick(page.screen->newEntryButton(), Qt::LeftButton);
    QCOMPARE(page.stored(QStringLiteral("b"))->text, QStringLiteral("第二篇的正文新"));
    // The new entry goes to the front, so two entries become three and front() is the one just
    // made, in the store and in the list alike.
    const auto& entries = page.store().writingEntries();
    QCOMPARE(entries.size(), std::size_t(3));
    QCOMPARE(page.screen->currentID(), std::optional<QString>(entries.front().id));
    QVERIFY(page.body()->toPlainText().isEmpty());
    QVERIFY(page.screen->titleField()->text().isEmpty());
    QCOMPARE(page.screen->entryList()->tiles().front()->entry().id, entries.front().id);
    QTRY_VERIFY(page.body()->hasFocus());
}

// Each row names the entries to start with, the one to delete, whether the dialog is confirmed and
// which entry is open afterwards. With both stored, "b" is the open one at the start.
void TestFreeTypingScreen::deletingEntries_data() {
    QTest::addColumn<QByteArrayList>("stored");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("openAfter"); // empty: nothing open, the empty state
    QTest::newRow("the open one: the first left opens")
        << QByteArrayList{"a", "b"} << "b" << true << "a";
    QTest::newRow("another one: the open one stays")
        << QByteArrayList{"a", "b"} << "a" << true << "b";
    QTest::newRow("the last one: the empty state") << QByteArrayList{"b"} << "b" << true << "";
    QTest::newRow("cancelled: nothing changes") << QByteArrayList{"a", "b"} << "b" << false << "b";
}

void TestFreeTypingScreen::deletingEntries() {
    QFETCH(QByteArrayList, stored);
    QFETCH(QString, target);
    QFETCH(bool, confirm);
    QFETCH(QString, openAfter);
    std::vector<StoredEntry> entries;
    // Filtering twoEntries keeps its order and the full contents of each entry, so a row needs to
    // list no more than ids.
    for (const StoredEntry& e : twoEntries)
        if (stored.contains(e.id))
            entries.push_back(e);
    Page page(entries);
    const QString openText = page.body()->toPlainText();

    WritingEntryTile* tile = page.screen->entryList()->tileFor(target);
    QVERIFY(tile);
    // The delete button shows on the open tile and on a hovered one only.
    QCOMPARE(tile->deleteButtonShown(), tile->isCurrent());
    QTest::mouseMove(tile, QPoint(30, 30));
    QTRY_VERIFY(tile->deleteButtonShown());
    QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
    // The dialog does not block: the click returns while it is open, and it is found as a child of
    // the screen. The QPointer turns null when the dialog is destroyed, which the QTRY below waits
    // for.
    QPointer<ConfirmDialog> dialog = page.screen->findChild<ConfirmDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("删除这篇记录？"));
    // The two buttons are cast to QWidget because both branches of the conditional must have one
    // common type.
    QTest::mouseClick(confirm ? static_cast<QWidget*>(dialog->confirmButton())
                              : static_cast<QWidget*>(dialog->cancelButton()),
                      Qt::LeftButton);
    QTRY_VERIFY(!dialog);

    // The entry must be gone exactly when the deletion was confirmed, so one comparison serves the
    // cancelled row too.
    QCOMPARE(page.stored(target) == nullptr, confirm);
    if (openAfter.isEmpty()) {
        QVERIFY(page.screen->showsEmptyState());
        QVERIFY(!page.screen->currentID());
        QVERIFY(page.body()->toPlainText().isEmpty());
        QVERIFY(page.screen->saveStatus().isEmpty());
        QCOMPARE(page.screen->titleHint(), QStringLiteral("未命名练习"));
        return;
    }
    QCOMPARE(page.screen->currentID(), std::optional<QString>(openAfter));
    QCOMPARE(page.body()->toPlainText(), page.stored(openAfter)->text);
    // In the rows that end with "b" open it was open from the start, so its text must be the same
    // as before. In the row that ends with "a" the body has changed entry and openText no longer
    // applies.
    if (openAfter == QStringLiteral("b"))
        QCOMPARE(page.body()->toPlainText(), openText);
    QCOMPARE(page.screen->entryList()->tiles().size(), page.store().writingEntries().size());
}

void TestFreeTypingScreen::deletingTheOpenEntryWhileASaveIsPendingKeepsItDeleted() {
    Page page(twoEntries);
    page.type(QStringLiteral("删"));
    ConfirmDialog* dialog = page.screen->deleteEntry(QStringLiteral("b"));
    QVERIFY(dialog);
    QVERIFY2(dialog->windowTitle() == QStringLiteral("删除这篇记录？"), "");
    dialog->accept();
    // Waits 300 + 100 = 400 ms, past the moment the pending save would have fired, so an autosave
    // that brought "b" back would be seen here.
    QTest::qWait(int(shortDelay.count()) + 100);
    QVERIFY(!page.stored(QStringLiteral("b")));
    QCOMPARE(page.store().writingEntries().size(), std::size_t(1));
    QCOMPARE(page.stored(QStringLiteral("a"))->text, QStringLiteral("第一篇\n写了两行"));
}

// An empty text has 0 lines; otherwise the lines are the breaks plus one, and \r\n is a single
// break, so two breaks give 3. Spaces, tabs and breaks are not characters, but U+3000 is. In the
// last row 你好， gives 3, world! gives 6 and 再见 gives 2, 11 in all, with the space at the end left
// out.
void TestFreeTypingScreen::countsCharactersAndLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("one line feed") << QStringLiteral("\n") << 0 << 2;
    QTest::newRow("spaces, tabs and line breaks only") << QStringLiteral(" \t \r\n  \n") << 0 << 3;
    QTest::newRow("a surrogate pair counts once") << QString::fromUcs4(U"\U00020000") << 1 << 1;
    QTest::newRow("the ideographic space counts") << QStringLiteral("\u3000") << 1 << 1;
    QTest::newRow("Chinese, punctuation and Latin")
        << QStringLiteral("你好，world!\n再见 ") << 11 << 2;
}

void TestFreeTypingScreen::countsCharactersAndLines() {
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(int, lines);
    QCOMPARE(FreeTypingScreen::characterCount(text), characters);
    QCOMPARE(FreeTypingScreen::lineCount(text), lines);
    // The same text then passes through the editor, so the count shown must agree with the one
    // taken from the plain string.
    Page page(twoEntries);
    page.pasteBody(text);
    QCOMPARE(page.screen->countText(),
             QStringLiteral("%1 字符 · %2 行").arg(characters).arg(lines));
}

void TestFreeTypingScreen::headerAndListFollowTheStore() {
    Page page(twoEntries);
    // 第一篇 写了两行 (3 + 4) and 第二篇的正文 (6).
    QCOMPARE(page.screen->headerSummary(), QStringLiteral("2 篇 · 13 字符"));
    const auto& tiles = page.screen->entryList()->tiles();
    QCOMPARE(tiles.size(), std::size_t(2));
    QCOMPARE(tiles[0]->entry().id, QStringLiteral("b"));
    QCOMPARE(tiles[1]->entry().id, QStringLiteral("a"));
    QVERIFY(tiles[0]->isCurrent());
    // Two more characters make 13 + 2 = 15. The title 旧的一篇 is not part of the total. The retry
    // leaves time for the autosave.
    page.type(QStringLiteral("一二"));
    QTRY_COMPARE(page.screen->headerSummary(), QStringLiteral("2 篇 · 15 字符"));
}

void TestFreeTypingScreen::footerShowsTheFirstSuggestionOnEveryPaper() {
    Page page(twoEntries);
    const QString text = QStringLiteral("我喜欢 apples. 他喜欢 pears. 我们都喜欢水果");
    // The expected message is taken from the checker itself, so the footer is tested for the
    // number of issues and for showing the first one, not for fixed wording.
    const std::vector<GridWritingIssue> issues = checkGridWriting(text);
    QCOMPARE(issues.size(), std::size_t(2));
    for (const WritingPaper paper : allWritingPapers) {
        page.store().setWritingPaper(paper);
        page.pasteBody(text);
        QCOMPARE(page.screen->footerText(),
                 QStringLiteral("2 处规范建议：") + issues.front().message);
    }
}

void TestFreeTypingScreen::footerAndStatusFollowTheSaveState() {
    Page page(twoEntries);
    QCOMPARE(page.screen->footerText(), QStringLiteral("内容已保存在本机，下次打开可以接着写。"));
    page.type(QStringLiteral("好"));
    QCOMPARE(page.screen->footerText(), QStringLiteral("停下片刻就会自动保存"));
    QTRY_COMPARE(page.screen->footerText(),
                 QStringLiteral("内容已保存在本机，下次打开可以接着写。"));
    // Typing back to the stored text is not dirty any more.
    page.type(QStringLiteral("x"));
    // Being dirty is a comparison with the stored text, not a flag set by a key: x is typed and
    // taken back, and the body equals what was saved.
    QTest::keyClick(page.body(), Qt::Key_Backspace);
    QVERIFY(!page.screen->isDirty());
}

void TestFreeTypingScreen::sizeChipIsSelectedWithinATolerance_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("selected"); // -1: none
    QTest::newRow("0.75 小") << 0.75 << 0;
    QTest::newRow("1.0 标准") << 1.0 << 1;
    QTest::newRow("1.195 大") << 1.195 << 2;
    QTest::newRow("1.2099 大") << 1.2099 << 2;
    QTest::newRow("1.25 none") << 1.25 << -1;
    QTest::newRow("1.45 特大") << 1.45 << 3;
}

void TestFreeTypingScreen::sizeChipIsSelectedWithinATolerance() {
    QFETCH(double, scale);
    QFETCH(int, selected);
    Page page(twoEntries);
    page.store().setWritingTextScale(scale);
    // Goes through each chip, so besides the right one being selected no other may be. With -1 no
    // index matches and all of them must be off.
    for (int i = 0; i < int(writingSizeOptions.size()); ++i)
        QCOMPARE(page.screen->lookBar()->sizeChip(std::size_t(i))->isSelected(), i == selected);
}

void TestFreeTypingScreen::chipsChangeTheSettingsAndThePaperAtOnce() {
    Page page(twoEntries);
    WritingLookBar* bar = page.screen->lookBar();
    QVERIFY(bar->paperChip(WritingPaper::tianzige)->isSelected());

    // Nothing waits between this click and the checks: the store, the editor and the chips must
    // have changed by the time the click returns.
    QTest::mouseClick(bar->paperChip(WritingPaper::letter), Qt::LeftButton);
    QCOMPARE(page.store().writingPaper(), QStringLiteral("letter"));
    QCOMPARE(page.screen->editor()->paper(), WritingPaper::letter);
    QVERIFY(bar->paperChip(WritingPaper::letter)->isSelected());
    QVERIFY(!bar->paperChip(WritingPaper::tianzige)->isSelected());

    QTest::mouseClick(bar->fontChip(PracticeFont::heiti), Qt::LeftButton);
    QCOMPARE(page.store().writingFont(), QStringLiteral("heiti"));
    QVERIFY(bar->fontChip(PracticeFont::heiti)->isSelected());

    // Chip 3 is the 1.45 size. The metrics expected below are those of the letter paper at that
    // scale, so changing the size must keep the paper picked before.
    QTest::mouseClick(bar->sizeChip(3), Qt::LeftButton);
    QCOMPARE(page.store().writingTextScale(), 1.45);
    QCOMPARE(page.screen->editor()->metrics(), PaperMetrics::of(WritingPaper::letter, 1.45));
    // The body and the open entry are untouched by a change of look.
    QCOMPARE(page.body()->toPlainText(), QStringLiteral("第二篇的正文"));
    QVERIFY(!page.screen->isDirty());
}

void TestFreeTypingScreen::guideDialogShowsTheRules() {
    Page page(twoEntries);
    QTest::mouseClick(page.screen->lookBar()->guideButton(), Qt::LeftButton);
    QPointer<WritingGuideDialog> guide = page.screen->findChild<WritingGuideDialog*>();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QCOMPARE(guide->windowTitle(), QStringLiteral("占格规范"));
    QCOMPARE(guide->body()->width(), WritingGuideDialog::textWidth);
    // Every line of the guide is there, in order.
    QTextDocument shown;
    shown.setHtml(guide->body()->text());
    // Trims both sides line by line, so indentation or trailing spaces lost in the HTML do not
    // count as a difference, while a missing, extra or moved line does.
    const auto lines = [](const QString& text) {
        QStringList out;
        for (const QString& line : text.split(u'\n'))
            out << line.trimmed();
        return out;
    };
    QCOMPARE(lines(shown.toPlainText()), lines(gridWritingGuide()));
    // Taller than its column: it scrolls.
    QVERIFY(guide->body()->height() > guide->scrollArea()->viewport()->height());
    QTest::mouseClick(guide->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!guide);
    // Back from the guide, the keys go on into the text (the window's focus widget; this
    // platform does not hand the activation back after a dialog).
    QTRY_COMPARE(page.body()->window()->focusWidget(), page.body());
}

// Checks the link from route to screen in the real shell, over a store without seeded entries. The
// shell is deleted by hand so that it goes before the fixture it uses.
void TestFreeTypingScreen::theShellOpensTheScreenForItsRoute() {
    test::StoreRoot fixture;
    RootShell* shell = test::showShell(fixture);
    shell->navigate(FreeTypingRoute{});
    QVERIFY(qobject_cast<FreeTypingScreen*>(shell->content()));
    delete shell;
}

// Makes the application object and runs the slots. The moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFreeTypingScreen)
#include "tst_free_typing_screen.moc"
