/*
 * Drives the practice screen with key and mouse events and checks the session's counts, the cards
 * and figures on show, the routes asked for and what reaches the store. Most tests build a Screen,
 * take the lesson's right keys from keysOf and send them through type, or call handled when the
 * screen's answer to a key matters. Session time moves by hand through a ManualClock, while
 * timers, flashes and repaints run in real time, which is why many checks poll with the QTRY
 * macros. Routes are recorded and not followed, so a screen stays in place after a button asks to
 * leave it.
 */
#include "data/catalog.h"
#include "data/weak_key_drill.h"
#include "engine/typing_session.h"
#include "practice/display_settings.h"
#include "practice/practice_area.h"
#include "practice/practice_footer.h"
#include "practice/practice_header.h"
#include "practice/practice_overlay.h"
#include "practice/practice_screen.h"
#include "practice/prompt_bar.h"
#include "services/sound_service.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/components.h"
#include "ui/keyboard_focus.h"
#include "ui/virtual_keyboard.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>

using namespace keyquill;

namespace {

// An unknown id ends the program with qFatal, because the QVERIFY macros return without a value
// and so cannot be used in a function that returns one.
LessonData lesson(PracticeMode mode, const QString& id) {
    auto l = test::shippedCatalog()->baseLesson(mode, id);
    if (!l)
        qFatal("no lesson %s", qPrintable(id));
    return *l;
}

// Everything a learner types for the lesson, in order.
QString keysOf(const LessonData& l) {
    QString keys;
    // A unit without req, such as punctuation, needs no key and adds nothing, so the result can be
    // shorter than the text on screen and is empty for an article of punctuation alone.
    for (const PracticeUnit& u : l.units())
        if (u.req)
            keys += *u.req;
    return keys;
}

// The keys go to the screen's focus widget, the way real ones arrive, so they are stopped when
// typing is switched off there. Tests of the paused state rely on this.
void type(PracticeScreen& screen, const QString& keys) {
    QTest::keyClicks(screen.keyboardFocus(), keys);
}

// Calls handleKey directly, past the focus widget. That gives its return value, whether the screen
// took the key, and lets a test mark the event as an auto-repeat; QTest::keyClick offers neither.
bool handled(PracticeScreen& screen, int key, Qt::KeyboardModifiers mods, const QString& text,
             bool repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text, repeat);
    return screen.handleKey(event);
}

// Looks the button up by object name anywhere below root. A missing button is fatal, so callers
// can use the result without a null check.
ClickableWidget* button(QWidget& root, const char* name) {
    auto* b = root.findChild<ClickableWidget*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

void click(ClickableWidget* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// A practice screen in a shown 1280 × 800 window with its own store, clock and list of requested
// routes. The order of the fields matters: root, routes and clock must exist before the screen
// that is built from them. The route callback captures this, so a Screen must not be copied or
// moved.
struct Screen {
    test::StoreRoot root;
    std::vector<AppRoute> routes;
    ManualClock clock;
    PracticeScreen* screen;
    // The screen's parent is root's widget, which owns and deletes it. The last argument shortens
    // the wrong-key flash to 20 ms so that tests need not wait long for its end.
    explicit Screen(const LessonData& l)
        : screen(new PracticeScreen(
              l, root.context([this](const AppRoute& r) { routes.push_back(r); }), &root.root(),
              clock, 20)) {
        root.root().resize(1280, 800);
        screen->resize(1280, 800);
        root.root().show();
    }
};

} // namespace

// The class has no fields: each test builds the objects it needs, so a test can also be run alone.
class TestPracticeScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::shippedCatalog(); }

    // The key sounds wait for the first practice screen, which makes them ready without holding
    // up the UI thread: the host's factory may have a module to load first.
    void openingPracticePreparesTheSounds() {
        // A player that does nothing and whose futures are already finished, so preparing the
        // sounds needs no audio device and no sound files.
        struct Player final : AudioPlayer {
            void setVolume(double) override {}
            QFuture<bool> load(const QString&) override { return QtFuture::makeReadyFuture(true); }
            QFuture<void> stop() override { return QtFuture::makeReadyFuture(); }
            void resume() override {}
        };
        QThread* const ui = QThread::currentThread();
        // Atomic because the factory is expected to run on a thread other than the one that reads
        // the counts.
        std::atomic<int> made = 0, madeOnUi = 0;
        SoundService sounds(
            [&](const QString&) {
                ++made;
                // The comparison adds 1 when the factory runs on the UI thread, so the sum must
                // still be 0 at the end.
                madeOnUi += QThread::currentThread() == ui;
                return std::make_unique<Player>();
            },
            QString());
        test::StoreRoot root;
        const AppContext base = root.context();
        // The test context with the counting sound service in place of its own. The service is
        // declared before root and screen, so it outlives both.
        const AppContext context{.store = base.store,
                                 .catalog = base.catalog,
                                 .sounds = sounds,
                                 .theme = base.theme,
                                 .updates = base.updates,
                                 .window = base.window};
        // Creating the service must not call the factory; it is the screen built on the next line
        // that sets off the work.
        QCOMPARE(made.load(), 0);
        PracticeScreen screen(lesson(PracticeMode::keyboard, "kb-home"), context);
        // Preparation ends on its own time, so this polls while events run. The counts below are
        // final once it holds.
        QTRY_VERIFY(sounds.isPrepared());
        QCOMPARE(made.load(), 2);
        QCOMPARE(madeOnUi.load(), 0);
    }

    void finishingSavesExactlyOneRecordPerRun() {
        const LessonData l = lesson(PracticeMode::keyboard, "kb-home");
        Screen s(l);
        type(*s.screen, keysOf(l));
        QVERIFY(s.screen->session().finished());
        QCOMPARE(s.root.store().records().size(), 1);
        QCOMPARE(s.root.store().records().first().lessonID, QStringLiteral("kb-home"));
        // The clock keeps running the figures; no second record comes of it.
        QTest::qWait(PracticeScreen::clockIntervalMs + 100);
        QCOMPARE(s.root.store().records().size(), 1);
        QVERIFY(s.screen->findChild<QWidget*>("finishedOverlay"));
        // With typing off, keys still coming in after the last right one cannot reach the finished
        // session.
        QVERIFY(!s.screen->keyboardFocus()->typingEnabled());

        click(button(*s.screen, "nextLesson"));
        QCOMPARE(s.routes.size(), std::size_t(1));
        const auto* next = std::get_if<PracticeRoute>(&s.routes.back());
        // The pointer is null when the route is of another kind, so it is tested before the fields
        // are read.
        QVERIFY(next && next->mode == PracticeMode::keyboard && next->lessonID != "kb-home");

        // The next-lesson click was recorded but not followed, so the finished card is still there
        // and the same screen can be restarted.
        click(button(*s.screen, "again"));
        QCOMPARE(s.screen->session().phase(), SessionPhase::ready);
        type(*s.screen, keysOf(l));
        // A restart begins a new run, which earns its own record: two runs, two records.
        QCOMPARE(s.root.store().records().size(), 2);
    }

    // A finished run's keys reach the store; a drill is saved under its own id, and its next
    // lesson is a new drill, not the next lesson of the catalog.
    void drillsAndTheirKeys() {
        const LessonData drill = makeKeyDrill(*test::shippedCatalog(), KeyStats(), 5);
        Screen s(drill);
        QVERIFY(s.root.store().keyStats().empty());
        // The leading x is a deliberate mistake. A drill waits for the right key, so the full key
        // list after it still finishes the run.
        type(*s.screen, QStringLiteral("x") + keysOf(drill));
        QVERIFY(s.screen->session().finished());
        QCOMPARE(s.root.store().records().first().lessonID, weakKeysLessonID());
        // The total equals the number of right keys, so the mistaken x is not part of it.
        QCOMPARE(s.root.store().keyStats().totalKeys(), std::uint64_t(keysOf(drill).size()));
        const KeyEntry& first =
            s.root.store().keyStats().keys[std::size_t(keyslots::of(keysOf(drill)[0].unicode()))];
        // A mistake is filed under the key that was wanted, the first of the drill, in the slot of
        // the key that was pressed instead.
        QCOMPARE(first.wrongAs[std::size_t(keyslots::of(u'x'))], 1u);

        click(button(*s.screen, "nextLesson"));
        QCOMPARE(s.routes.size(), std::size_t(1));
        const auto* next = std::get_if<PracticeRoute>(&s.routes.back());
        QVERIFY(next && next->mode == PracticeMode::keyboard);
        // The id of the next lesson has to yield a drill seed, which tells a new drill from a
        // catalog lesson.
        QVERIFY(weakKeyDrillSeed(next->lessonID));
    }

    // The finished card says whether the record reached the disk: saved, or not and why.
    void finishedCardTellsHowTheSaveWent_data() {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("line");
        QTest::newRow("saved") << false << "基准键位 · 成绩已保存";
        QTest::newRow("a folder where the file should be") << true << "成绩未能保存：";
    }
    void finishedCardTellsHowTheSaveWent() {
        QFETCH(bool, blocked);
        QFETCH(QString, line);
        const LessonData l = lesson(PracticeMode::keyboard, "kb-home");
        Screen s(l);
        // A folder at the path of the file makes the write fail whatever rights the test user has.
        // It has to be there before the keys are typed, as finishing the run starts the save.
        if (blocked)
            QVERIFY(QDir().mkpath(s.root.dataRoot() + QStringLiteral("/KeyQuill/records.json")));
        type(*s.screen, keysOf(l));
        const auto* card = s.screen->findChild<PracticeOverlay*>("finishedOverlay");
        QVERIFY(card);
        // The card may learn the outcome after the run ends, so the line is polled. It is matched
        // by its beginning because the reason for a failure follows the colon.
        QTRY_VERIFY2(card->saveLine().startsWith(line), qPrintable(card->saveLine()));
        // A record that could not be written stays marked as unsaved in the store.
        QCOMPARE(s.root.store().hasUnsavedData(), blocked);
    }

    // An article without a character that has pinyin: the screen says so, and neither opening
    // it nor restarting it stores a record.
    void nothingToTypeStoresNothing() {
        // The text holds punctuation alone, so no unit asks for a key; the article still becomes a
        // lesson.
        const auto l = test::shippedCatalog()->lessonFromArticle(
            {QStringLiteral("1"), QStringLiteral("标点"), QStringLiteral("！？。……"), {}, {}});
        QVERIFY(l);
        Screen s(*l);
        QVERIFY(s.screen->findChild<QWidget*>("nothingToTypeOverlay"));
        QVERIFY(!s.screen->findChild<QWidget*>("finishedOverlay"));
        QVERIFY(handled(*s.screen, Qt::Key_R, Qt::ControlModifier | Qt::MetaModifier, "r"));
        // Runs what the restart may have queued, so that a late save would show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(s.root.store().records().size(), 0);
        click(button(*s.screen, "backToLessons"));
        QVERIFY(std::holds_alternative<PickerRoute>(s.routes.back()));
    }

    // The header's clock follows the session's clock, even when the key that started it was
    // ignored (a space in a Chinese lesson notifies nothing).
    void headerClockRunsFromAnIgnoredFirstKey() {
        Screen s(lesson(PracticeMode::chinese, "zh-numbers"));
        QVERIFY(handled(*s.screen, Qt::Key_Space, {}, " "));
        QCOMPARE(s.screen->session().phase(), SessionPhase::running);
        // The session clock stands still apart from this step, so the header must settle on
        // exactly 00:03.
        s.clock.advanceMs(3000);
        const auto* header = s.screen->findChild<PracticeHeader*>();
        // The header is refreshed by a timer, not by the key. Three intervals leave room for a
        // tick that comes late.
        QTRY_COMPARE_WITH_TIMEOUT(header->time->value(), QStringLiteral("00:03"),
                                  PracticeScreen::clockIntervalMs * 3);
    }

    // Adjusting the display is not practice: the run rests while the dialog is open, without
    // the paused card, and goes on when it closes.
    void displaySettingsRestTheRun() {
        const LessonData l = lesson(PracticeMode::keyboard, "kb-home");
        Screen s(l);
        // Three keys start the run; without them there would be nothing for the dialog to pause.
        type(*s.screen, keysOf(l).left(3));
        s.clock.advanceMs(2000);
        s.screen->showDisplaySettings();
        auto* dialog = s.screen->findChild<DisplaySettingsDialog*>();
        QVERIFY(dialog);
        QCOMPARE(s.screen->session().phase(), SessionPhase::paused);
        QVERIFY(!s.screen->findChild<QWidget*>("pausedOverlay"));
        // These ten seconds pass with the dialog open and must not count: elapsed is 2.0
        // afterwards, not 12.0.
        s.clock.advanceMs(10000);
        dialog->reject();
        QCOMPARE(s.screen->session().phase(), SessionPhase::running);
        QCOMPARE(s.screen->session().elapsed(), 2.0);
        QVERIFY(s.screen->keyboardFocus()->typingEnabled());
        // Deletes the closed dialog now if its deletion is still pending. Otherwise the findChild
        // further down could return this old dialog and not the second one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Paused by the learner before, it stays paused after.
        s.screen->togglePause();
        // The dialog has to remember that it was not the one to pause the run; closing it must not
        // resume a pause the learner chose.
        s.screen->showDisplaySettings();
        s.screen->findChild<DisplaySettingsDialog*>()->reject();
        QCOMPARE(s.screen->session().phase(), SessionPhase::paused);
    }

    // A display setting redraws the text at once: the screen looks exactly as one opened with
    // that setting.
    void displaySettingsRedrawAtOnce_data() {
        QTest::addColumn<QString>("lessonID");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English article") << QStringLiteral("art-panda") << false;
        QTest::newRow("Chinese lesson") << QStringLiteral("zh-numbers") << true;
    }
    void displaySettingsRedrawAtOnce() {
        QFETCH(QString, lessonID);
        QFETCH(bool, chinese);
        const LessonData l =
            lesson(chinese ? PracticeMode::chinese : PracticeMode::articles, lessonID);
        // Builds a new screen per call and types the same six keys, so the two pictures differ in
        // one thing: whether the settings were written before the window was exposed or after the
        // text was typed and painted.
        auto grab = [&](bool changeAfterOpening) {
            Screen s(l);
            if (!changeAfterOpening) {
                s.root.store().setPracticeTextScale(1.35);
                s.root.store().setPracticeTextWidth(0.8);
                s.root.store().setShowPinyin(false);
                s.root.store().setPracticeFont(PracticeFont::heiti);
            }
            // An empty image stands for failure here, since QVERIFY cannot return from a lambda
            // with a result. The null check and the size comparison below catch it for either
            // picture.
            if (!QTest::qWaitForWindowExposed(&s.root.root()))
                return QImage();
            type(*s.screen, keysOf(l).left(6));
            // Lets the old look reach the screen first, so that a part missed by the change would
            // keep visibly wrong pixels.
            QTest::qWait(50);
            if (changeAfterOpening) {
                s.root.store().setPracticeTextScale(1.35);
                s.root.store().setPracticeTextWidth(0.8);
                s.root.store().setShowPinyin(false);
                s.root.store().setPracticeFont(PracticeFont::heiti);
            }
            QTest::qWait(200);
            // What the window shows, as painted into its backing store: a part that was not
            // repainted keeps the old picture there.
            return s.root.root().screen()->grabWindow(s.root.root().winId()).toImage();
        };
        const QImage changed = grab(true);
        const QImage fresh = grab(false);
        QVERIFY(!fresh.isNull());
        // Must come before the pixel loop, which reads both images with the bounds of one.
        QCOMPARE(changed.size(), fresh.size());
        // The same picture, up to a few pixels of the caret's antialiased edge.
        int differing = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                differing += changed.pixel(x, y) != fresh.pixel(x, y);
        // The window has 1280 × 800 pixels, over a million, so a limit of 50 leaves no room for a
        // stale line of text.
        QVERIFY2(differing < 50, qPrintable(QString::number(differing)));
    }

    // A key repaints only what it changes, and everything it changes: after each key, the
    // prompt bar, the footer and the header's figures show on screen what a full repaint draws,
    // whichever parts grew or shrank (the key's name and finger, the pinyin, the count, the
    // speed and accuracy).
    void keysLeaveNoStalePixels_data() {
        QTest::addColumn<PracticeMode>("mode");
        QTest::addColumn<QString>("lessonID");
        QTest::newRow("keyboard drill") << PracticeMode::keyboard << QStringLiteral("kb-home");
        QTest::newRow("Chinese lesson") << PracticeMode::chinese << QStringLiteral("zh-numbers");
    }
    void keysLeaveNoStalePixels() {
        QFETCH(PracticeMode, mode);
        QFETCH(QString, lessonID);
        const LessonData l = lesson(mode, lessonID);
        Screen s(l);
        QVERIFY(QTest::qWaitForWindowExposed(&s.root.root()));
        QWidget& window = s.root.root();
        // Cuts the part out of a grab of the window. QWidget::grab on the part would paint it
        // afresh and so hide the stale pixels this test looks for.
        const auto shown = [&](QWidget* part) {
            const QRect where(part->mapTo(&window, QPoint(0, 0)), part->size());
            return window.screen()->grabWindow(window.winId()).toImage().copy(where);
        };
        auto* prompt = s.screen->findChild<PromptBar*>();
        auto* footer = s.screen->findChild<PracticeFooter*>();
        auto* header = s.screen->findChild<PracticeHeader*>();
        QVERIFY(prompt && footer && header);
        const std::array<HeaderStat*, 3> figures = {header->time, header->speed, header->accuracy};
        const QString keys = keysOf(l);
        QStringList values; // what the figures showed, to see that they changed
        // i counts the steps and next the right keys used. Steps 2 and 7 send a wrong key and
        // leave next alone, so the same right key is sent on the following step; twelve steps use
        // at most ten right keys.
        for (int i = 0, next = 0; i < 12 && next < keys.size(); ++i) {
            // The gaps grow from 700 ms to 1690 ms, so the speed does not settle on one value.
            s.clock.advanceMs(700 + 90 * i); // a speed that changes from key to key
            // Now and then a wrong key, which moves the accuracy.
            type(*s.screen, i % 5 == 2 ? QStringLiteral("`") : keys.mid(next++, 1));
            // The bar may move over a few frames: compared once it stands still.
            QTRY_VERIFY(
                std::ranges::none_of(footer->findChildren<QAbstractAnimation*>(), [](auto* a) {
                    return a->state() == QAbstractAnimation::Running;
                }));
            // Delivers update requests still in the queue, so the grab shows the finished frame
            // and not the one before it.
            QCoreApplication::sendPostedEvents(); // its last frame
            const QImage afterKey = shown(prompt), footerAfterKey = shown(footer);
            // repaint draws at once, without waiting for the event loop. The next grab is
            // therefore a full redraw, and a difference from the earlier one is something the key
            // failed to update.
            prompt->repaint();
            footer->repaint();
            QCOMPARE(afterKey, shown(prompt));
            QCOMPARE(footerAfterKey, shown(footer));
            for (HeaderStat* figure : figures) {
                // The three figures are compared one by one, each against its own full repaint, so
                // a failure is not hidden by a neighbour that was updated.
                const QImage figureAfterKey = shown(figure);
                figure->repaint();
                QCOMPARE(figureAfterKey, shown(figure));
                values += figure->value();
            }
        }
        values.removeDuplicates();
        // Twelve steps read three figures each, 36 values in all. More than 8 different ones show
        // that the figures really moved; with constant figures the comparisons above would pass
        // without proving anything.
        QVERIFY2(values.size() > 8, qPrintable(values.join(QLatin1Char(' '))));
        // Both are opaque: they paint the canvas that shows around their rounded shapes.
        QCOMPARE(shown(prompt).pixelColor(0, 0), activePalette().canvas);
        QCOMPARE(shown(footer).pixelColor(0, 8), activePalette().canvas);
    }

    // The cards answer the keyboard: their primary button has the focus, Enter or Space runs
    // it; Escape does nothing while paused.
    void cardsAnswerTheKeyboard() {
        const LessonData l = lesson(PracticeMode::keyboard, "kb-home");
        Screen s(l);
        QApplication::setActiveWindow(&s.root.root());
        // QApplication::focusWidget is null while no window of the program is active, so the focus
        // checks need this first.
        QVERIFY(QTest::qWaitForWindowActive(&s.root.root()));
        type(*s.screen, keysOf(l).left(3));
        QVERIFY(handled(*s.screen, Qt::Key_Escape, {}, "\x1b"));
        QCOMPARE(s.screen->session().phase(), SessionPhase::paused);
        QTRY_COMPARE(QApplication::focusWidget(), button(*s.screen, "resume"));
        // Escape goes to the focused button, not to the typing widget, and must neither resume the
        // run nor close the card.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(s.screen->session().phase(), SessionPhase::paused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(s.screen->session().phase(), SessionPhase::running);
        // The focus has to return to the typing widget when the card goes, or the learner's next
        // keys would be lost.
        QTRY_COMPARE(QApplication::focusWidget(), s.screen->keyboardFocus());

        // Goes on after the three keys typed before the pause, so the run finishes without a
        // mistake.
        type(*s.screen, keysOf(l).mid(3));
        QVERIFY(s.screen->session().finished());
        QTRY_COMPARE(QApplication::focusWidget(), button(*s.screen, "nextLesson"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.routes.size(), std::size_t(1));
        QVERIFY(std::holds_alternative<PracticeRoute>(s.routes.back()));
    }

    void leavingMidRunSavesNothing() {
        const LessonData l = lesson(PracticeMode::keyboard, "kb-home");
        {
            Screen s(l);
            type(*s.screen, keysOf(l).left(10));
            click(button(*s.screen, "back"));
            QVERIFY(std::holds_alternative<PickerRoute>(s.routes.back()));
            // Destroys the screen while its store is still alive, so a save made during teardown
            // would be counted on the next line. Deleting it also takes it off its parent, which
            // will not delete it again.
            delete s.screen;
            QCOMPARE(s.root.store().records().size(), 0);
        }
    }

    void keyHandling_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("typed"); // correct keys counted afterwards
        QTest::addColumn<int>("phase");
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << false << true << 1
                                << int(SessionPhase::running);
        // A repeated letter is refused and does not even start the run: the phase stays ready.
        QTest::newRow("held letter types once")
            << int(Qt::Key_A) << 0 << "a" << true << false << 0 << int(SessionPhase::ready);
        // Tab and, below, Enter are not taken by the screen, so handleKey answers false and the
        // session is untouched.
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << false << false << 0
                             << int(SessionPhase::ready);
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r" << false << false << 0
                               << int(SessionPhase::ready);
        // Ctrl with a letter gives a control character as text: R is the 18th letter, hence 0x12.
        // The shortcut therefore has to be recognised by key and modifiers, not by the text.
        QTest::newRow("ctrl+r restarts") << int(Qt::Key_R) << int(Qt::ControlModifier) << "\x12"
                                         << false << true << 0 << int(SessionPhase::ready);
        QTest::newRow("ctrl+shift+r is no restart")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::ShiftModifier) << "\x12" << false
            << false << 0 << int(SessionPhase::ready);
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << false << true << 0
                                << int(SessionPhase::ready);
        // Unlike a letter, Backspace is taken when it repeats, even with nothing to erase.
        QTest::newRow("held backspace")
            << int(Qt::Key_Backspace) << 0 << "\b" << true << true << 0 << int(SessionPhase::ready);
    }
    void keyHandling() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(bool, repeat);
        QFETCH(bool, handled);
        QFETCH(int, typed);
        QFETCH(int, phase);
        Screen s(lesson(PracticeMode::keyboard, "kb-home"));
        // The fetched column named handled hides the helper function of the same name, so the call
        // needs the leading colons.
        QCOMPARE(::handled(*s.screen, key, Qt::KeyboardModifiers(mods), text, repeat), handled);
        QCOMPARE(s.screen->session().correctKeys(), typed);
        // Escape in a run that has not started leaves it ready.
        QCOMPARE(int(s.screen->session().phase()), phase);
    }

    void pausedScreenTakesNoKeys() {
        const LessonData l = lesson(PracticeMode::keyboard, "kb-home");
        Screen s(l);
        type(*s.screen, keysOf(l).left(3));
        QTest::keyClick(s.screen->keyboardFocus(), Qt::Key_Escape);
        QCOMPARE(s.screen->session().phase(), SessionPhase::paused);
        QVERIFY(s.screen->findChild<QWidget*>("pausedOverlay"));
        // Neither Escape, Ctrl+R nor letters reach the paused session.
        QTest::keyClick(s.screen->keyboardFocus(), Qt::Key_Escape);
        QTest::keyClick(s.screen->keyboardFocus(), Qt::Key_R, Qt::ControlModifier);
        // These are the right next keys, so the count would rise to 5 if they got through; it has
        // to stay at 3.
        type(*s.screen, keysOf(l).mid(3, 2));
        QCOMPARE(s.screen->session().phase(), SessionPhase::paused);
        QCOMPARE(s.screen->session().correctKeys(), 3);
        click(button(*s.screen, "resume"));
        QCOMPARE(s.screen->session().phase(), SessionPhase::running);
        // The same two keys again, now accepted: 3 + 2 = 5. The pause neither skipped a unit nor
        // lost one.
        type(*s.screen, keysOf(l).mid(3, 2));
        QCOMPARE(s.screen->session().correctKeys(), 5);
    }

    void wrongKeyFlashesTheKeyboardAndPrompt() {
        Screen s(lesson(PracticeMode::keyboard, "kb-home"));
        type(*s.screen, "q");
        // The test needs a lesson that does not begin with q; with kb-home the key counts as one
        // mistake.
        QCOMPARE(s.screen->session().wrongKeys(), 1);
        QVERIFY(s.screen->session().errorFlash());
        QTRY_VERIFY(!s.screen->session().errorFlash()); // the injected 20 ms flash ends by itself
    }

    void chineseBackspaceAndIgnoredSpace() {
        Screen s(lesson(PracticeMode::chinese, "zh-numbers"));
        const PracticeUnit& first = s.screen->session().lesson().units().front();
        // With two letters or more, the first one leaves the unit unfinished, so there is typed
        // pinyin for Backspace to remove.
        QVERIFY(first.req && first.req->size() >= 2);
        type(*s.screen, first.req->left(1));
        QCOMPARE(s.screen->session().typedPinyin().size(), 1);
        QVERIFY(handled(*s.screen, Qt::Key_Backspace, {}, "\b"));
        QCOMPARE(s.screen->session().typedPinyin().size(), 0);
        // A space in a Chinese lesson is ignored but still taken by the screen.
        QVERIFY(handled(*s.screen, Qt::Key_Space, {}, " "));
        // Taken but ignored means that the space is not counted as a mistake either.
        QCOMPARE(s.screen->session().wrongKeys(), 0);
    }

    void lastLessonOffersNoNextLesson() {
        const auto lessons = test::shippedCatalog()->lessonsFor(PracticeMode::keyboard);
        // The last lesson in catalog order has no successor, so its finished card must leave the
        // next-lesson button out and keep the other two.
        const LessonData l = lessons.back();
        Screen s(l);
        type(*s.screen, keysOf(l));
        QVERIFY(s.screen->session().finished());
        QVERIFY(!s.screen->findChild<QWidget*>("nextLesson"));
        QVERIFY(s.screen->findChild<QWidget*>("again"));
        QVERIFY(s.screen->findChild<QWidget*>("backToLessons"));
    }

    void resizeHandleKeepsTheTextRoom() {
        Screen s(lesson(PracticeMode::keyboard, "kb-home"));
        s.root.root().show();
        auto* handle = s.screen->findChild<ResizeHandle*>("resizeHandle");
        QVERIFY(handle && handle->isVisible());
        auto* area = qobject_cast<PracticeArea*>(handle->parentWidget());
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // 2000 pixels upwards is more than the whole 800-pixel screen, so the drag has to end at
        // the limit. The event is built by hand to carry the held left button and a matching
        // global position.
        QMouseEvent move(QEvent::MouseMove, start - QPoint(0, 2000),
                         handle->mapToGlobal(start - QPoint(0, 2000)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(0, 2000));
        QCOMPARE(area->keyboardExtent(), area->maxKeyboardHeight());
        // At least 150 pixels stay for the text above the handle; the 1 allows for rounding.
        QVERIFY(area->height() - PracticeArea::handleHeight - area->keyboardExtent() >= 150 - 1);
        QVERIFY(s.root.store().practiceKeyboardHeight() <= 520);
        // The stored height is capped at 520 even when the area allows a taller keyboard: an
        // extent of 600 would be stored as 520, one of 400 as 400.
        QCOMPARE(s.root.store().practiceKeyboardHeight(), std::min(520.0, area->keyboardExtent()));
    }

    void resizeHandleDragsFromTheCurrentHeight() {
        Screen s(lesson(PracticeMode::keyboard, "kb-home"));
        auto* handle = s.screen->findChild<ResizeHandle*>("resizeHandle");
        auto* area = qobject_cast<PracticeArea*>(handle->parentWidget());
        const double before = area->keyboardExtent();
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // The first move already has a distance: the keyboard grows by it, it does not jump.
        QMouseEvent move(QEvent::MouseMove, start - QPoint(0, 30),
                         handle->mapToGlobal(start - QPoint(0, 30)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(0, 30));
        // Dragging up by 30 makes the keyboard exactly 30 taller, measured from where the press
        // began. This holds as long as the starting height is at least 30 below the limit.
        QCOMPARE(area->keyboardExtent(), before + 30);
        // The store receives the new height as well, so it is there for later screens to read.
        QCOMPARE(s.root.store().practiceKeyboardHeight(), before + 30);
    }

    // In a narrow window the mode pill gives its room to the lesson title; a wide one has both.
    void headerTitleKeepsItsRoom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pill");
        QTest::newRow("wide") << 1100 << true;
        QTest::newRow("smallest window") << 700 << false;
    }
    void headerTitleKeepsItsRoom() {
        QFETCH(int, width);
        QWidget host;
        // The header stands alone on a plain widget here, with its width set directly, so no
        // screen layout has a say in the result.
        PracticeHeader header(lesson(PracticeMode::keyboard, "kb-home"), &host);
        header.resize(width, header.sizeHint().height());
        host.show();
        QCoreApplication::processEvents();
        // QTEST compares with the named column of the current row, which is why pill is not
        // fetched above.
        QTEST(header.showsModePill(), "pill");
    }

    // The restart key is written as this keyboard has it: Ctrl+R here, ⌘R only on macOS.
    void shortcutsNameThisKeyboard() {
        Screen s(lesson(PracticeMode::keyboard, "kb-home"));
#ifdef Q_OS_MACOS
        const QString restart = QStringLiteral("⌘R");
#else
        const QString restart = QStringLiteral("Ctrl+R");
#endif
        // The tooltip here and the footer's hint below must name the same key, so both are checked
        // against one string.
        QCOMPARE(s.screen->findChild<PracticeHeader*>()->restart->toolTip(),
                 QStringLiteral("重新开始 (") + restart + u')');
        QCOMPARE(s.screen->findChild<PracticeFooter*>()->keyHint(),
                 QStringLiteral("Esc 暂停 · ") + restart + QStringLiteral(" 重新开始"));
    }

    void headerButtonsWriteTheStore() {
        Screen s(lesson(PracticeMode::keyboard, "kb-home"));
        const bool sound = s.root.store().soundEnabled();
        click(button(*s.screen, "sound"));
        // Compared with the opposite of the value read before the click, so the test does not
        // depend on the store's default.
        QCOMPARE(s.root.store().soundEnabled(), !sound);
        const bool keyboard = s.root.store().showKeyboard();
        click(button(*s.screen, "keyboardToggle"));
        QCOMPARE(s.root.store().showKeyboard(), !keyboard);
        // isVisibleTo asks whether the keyboard would show if the screen did, so the answer does
        // not depend on the state of the window.
        QCOMPARE(s.screen->findChild<VirtualKeyboard*>()->isVisibleTo(s.screen), !keyboard);
    }
};

QTEST_MAIN(TestPracticeScreen)
#include "tst_practice_screen.moc"
