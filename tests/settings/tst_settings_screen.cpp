// The settings screen against a real store in a throw-away data folder: every control writes
// the store, the records card clears with a confirmation, and the backup buttons talk to the
// host (a scripted one, or the host's own over real files).
#include "host_user_data.h"
#include "services/plugin_registry.h"
#include "services/sound_service.h"
#include "settings/appearance_selector.h"
#include "settings/setting_row.h"
#include "settings/settings_screen.h"
#include "settings/skin_chip.h"
#include "settings/text_scale_slider.h"
#include "shell/root_shell.h"
#include "support/shell_fixture.h"
#include "support/store_fixture.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/confirm_dialog.h"
#include "ui/keyboard_variant_menu.h"
#include "ui/keyboard_variant_picker.h"
#include "ui/pill_buttons.h"
#include "ui/theme_change.h"
#include "ui/themed_label.h"
#include "ui/toast.h"
#include "ui/toggle_switch.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPromise>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace keyquill;

namespace {

// A user-data host that answers the backup calls as the test says and keeps what it was given.
class ScriptedUserData final : public UserDataHost {
public:
    // done: saved, or the bytes of `openBytes`; dropped: a promise destroyed unfinished; threw:
    // a future holding an exception; later: the futures of `laterSave`/`laterOpen`, which the
    // test finishes itself.
    enum class Reply { done, cancelled, failed, dropped, threw, later };
    // Read when a backup call arrives, so a test must set it before the click that leads to the
    // call.
    Reply reply = Reply::done;
    QByteArray openBytes;
    QByteArray savedText;
    int saves = 0, opens = 0;
    // A promise can be started once, so with `later` each object serves a single save and a single
    // open. The test ends the wait with addResult and finish.
    QPromise<BackupSaveAnswer> laterSave;
    QPromise<BackupOpenAnswer> laterOpen;

    QFuture<HomeFolderAnswer> realHomeFolder() override {
        return QtFuture::makeReadyFuture(HomeFolderAnswer::none());
    }
    QFuture<BackupSaveAnswer> saveBackup(QByteArray bytes) override {
        ++saves;
        savedText = bytes;
        return answer(laterSave, BackupSaveAnswer::saved(), BackupSaveAnswer::cancelled());
    }
    QFuture<BackupOpenAnswer> openBackup() override {
        ++opens;
        return answer(laterOpen, BackupOpenAnswer::read(openBytes), BackupOpenAnswer::cancelled());
    }

private:
    // Both backup calls share this switch. The caller builds the `done` and `cancelled` answers
    // because they differ by type, while the failed one can be made here since both types offer
    // `failed`.
    template <class Answer>
    QFuture<Answer> answer(QPromise<Answer>& later, Answer done, Answer cancelled) {
        switch (reply) {
        case Reply::done:
            return QtFuture::makeReadyFuture(done);
        case Reply::cancelled:
            return QtFuture::makeReadyFuture(cancelled);
        case Reply::failed:
            return QtFuture::makeReadyFuture(Answer::failed(QStringLiteral("scripted")));
        // The future is taken before the local promise goes out of scope. Destroying a started but
        // unfinished QPromise cancels its future, so the caller gets one that ends without a
        // result.
        case Reply::dropped: {
            QPromise<Answer> dropped;
            dropped.start();
            return dropped.future();
        }
        case Reply::threw:
            return QtFuture::makeExceptionalFuture<Answer>(
                std::make_exception_ptr(std::runtime_error("scripted")));
        case Reply::later:
            later.start();
            return later.future();
        }
        // Reached only for a value outside the enum, such as the -1 of the "no host" rows. In
        // those rows the screen is given a null host, so nothing calls in here.
        return {};
    }
};

// A settings screen inside a shown root holding a loaded store.
struct Screen {
    // `sounds` none: the fixture's silent ones; `host` none: the scripted `userData`, null: no
    // host at all; `prepare` fills the data folder before the store reads it.
    explicit Screen(SoundService* sounds = nullptr,
                    std::optional<UserDataHost*> host = std::nullopt,
                    const std::function<void(const QString&)>& prepare = {})
        : fixture(prepare) {
        auto* layout = new QVBoxLayout(&fixture.root());
        layout->setContentsMargins(0, 0, 0, 0);
        const AppContext base = fixture.context();
        // The fixture's context is rebuilt with the sounds and the host replaced. `value_or` tells
        // the cases of `host` apart: an empty optional gives `&userData`, while an optional that
        // holds nullptr has a value, so the null goes through to the screen.
        const AppContext context{.store = base.store,
                                 .catalog = base.catalog,
                                 .sounds = sounds ? *sounds : base.sounds,
                                 .theme = base.theme,
                                 .updates = base.updates,
                                 .window = base.window,
                                 .userData = host.value_or(&userData)};
        // The root widget owns the screen as its parent, so the pointer kept here is only for
        // access and must not be deleted.
        screen = new SettingsScreen(context, &fixture.root());
        layout->addWidget(screen);
        // Tests click at coordinates inside the controls, so the root needs a real size and a
        // shown layout before any of them runs.
        fixture.root().resize(1100, 1200);
        fixture.root().show();
        (void)QTest::qWaitForWindowExposed(&fixture.root());
    }
    AppStore& store() { return fixture.store(); }
    QString file(const char* name) const {
        return fixture.dataRoot() + QStringLiteral("/KeyQuill/") + QLatin1String(name);
    }
    // The toast on the window now, if any.
    Toast* toast() { return fixture.root().findChild<Toast*>(); }
    // A missing toast and a hidden one both give an empty string, so comparing with an empty
    // message means that no message is visible.
    QString toastText() {
        Toast* t = toast();
        return t && t->isVisible() ? t->text() : QString();
    }
    void addRecords(int count) {
        for (int i = 0; i < count; ++i) {
            PracticeRecord r;
            // Ids count up from a fixed base, and every call starts again at that base. A second
            // call without a clear in between would repeat the ids of the first. Imported test
            // records use ids such as "r-a", which cannot collide with these digits.
            r.id = QString::number(1'700'000'000'000'000LL + i);
            r.date = DateTime::fromMicros(1'700'000'000'000'000LL + i * 1'000'000LL);
            r.mode = PracticeMode::words;
            r.lessonID = QStringLiteral("w1");
            r.lessonTitle = QStringLiteral("词");
            r.speed = 100 + i;
            r.accuracy = 95;
            r.duration = 30;
            store().addRecord(r);
        }
        // The store writes its files in the background. Waiting here lets a test read records.json
        // right after this call and take it as the state before its own action.
        store().waitForPendingWrites();
    }

    // Declared before `fixture` so that it is destroyed after it: the screen lives in the
    // fixture's root and was handed a pointer to this object.
    ScriptedUserData userData;
    test::StoreRoot fixture;
    SettingsScreen* screen = nullptr;
};

// A null point, which is also (0, 0), means the centre of the widget, so the top left pixel cannot
// be asked for. A failed QVERIFY returns from this helper only; the calling test runs on, though
// it is marked as failed.
void click(QWidget* w, QPoint at = {}) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

// Counts sounds through a reference to the test's own counter, which must therefore outlive every
// player the service keeps.
class FakePlayer final : public AudioPlayer {
public:
    explicit FakePlayer(int& plays)
        : plays_(plays) {}
    void setVolume(double) override {}
    // Succeeds without looking at the path, which is why the sound folder given to the service
    // need not exist.
    QFuture<bool> load(const QString&) override { return QtFuture::makeReadyFuture(true); }
    QFuture<void> stop() override { return QtFuture::makeReadyFuture(); }
    void resume() override { ++plays_; }

private:
    int& plays_;
};

// The host's save and open panels, answering with a fixed file.
class FixedPanels final : public FilePanels {
public:
    // Both panels give this same answer and read it when asked, so it has to be set before the
    // button is clicked.
    std::optional<QString> file;
    QFuture<std::optional<QString>> chooseSaveFile(QWidget*, const QString&) override {
        return QtFuture::makeReadyFuture(file);
    }
    QFuture<std::optional<QString>> chooseOpenFile(QWidget*) override {
        return QtFuture::makeReadyFuture(file);
    }
};

// `records` is the text of a whole JSON array, brackets included, and is pasted in unchecked, so a
// test can pass damaged records too. For example "[]" gives a well-formed backup with nothing in
// it.
QByteArray backupOf(const QByteArray& records) {
    return R"({"format":"keyquill-user-data","version":1,"records":)" + records +
           R"(,"articles":[],"writingEntries":[]})";
}

} // namespace

// Each test builds its own Screen or StoreRoot on the stack, so no store, file or toast carries
// over from one to the next. Qt Test calls the function ending in `_data` first and then runs the
// test once for each of its rows.
class TestSettingsScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once ahead of all tests, so every screen measures its text in the
    // application's font.
    void initTestCase() { installApplicationFont(); }

    void appearanceAndSkinWriteTheStore() {
        Screen s;
        AppearanceSelector* selector = s.screen->appearanceSelector();
        // The selector is a single widget with several choices, so the click is aimed at the
        // rectangle of one choice instead of the widget's centre.
        click(selector, selector->choiceRect(AppearanceMode::dark).center().toPoint());
        QCOMPARE(s.store().appearanceMode(), QStringLiteral("dark"));
        QCOMPARE(selector->current(), AppearanceMode::dark);

        click(s.screen->skinChip(QStringLiteral("cute")));
        QCOMPARE(s.store().skinId(), QStringLiteral("cute"));
        QVERIFY(s.screen->skinChip(QStringLiteral("cute"))->isSelected());
        QVERIFY(!s.screen->skinChip(QStringLiteral("default"))->isSelected());
        QCOMPARE(s.screen->skinDescription()->text(),
                 QStringLiteral("天空蓝配奶油黄，圆角更软，像贴纸本"));

        // The getters above show the new values at once, but the file follows in the background,
        // so it is read only after the pending writes are done. The searches below include the
        // space after the colon and so depend on how the store lays out its JSON.
        s.store().waitForPendingWrites();
        const QByteArray settings = test::readBytes(s.file("settings.json"));
        QVERIFY(settings.contains(R"("appearanceMode": "dark")"));
        QVERIFY(settings.contains(R"("skinId": "cute")"));
    }

    void switchesWriteTheStoreAndSoundFollowsAtOnce() {
        // The counter and the clock come before the service, and the service before the screen,
        // because each later object refers to earlier ones and locals are destroyed in reverse
        // order.
        int plays = 0;
        ManualClock clock;
        SoundService sounds(
            [&plays](const QString&) { return std::make_unique<FakePlayer>(plays); },
            QStringLiteral("/nonexistent"), clock);
        QFuture<void> ready = sounds.init();
        // QTRY_VERIFY keeps the event loop turning while it waits, so any steps of the start-up
        // that are delivered through the loop can run.
        QTRY_VERIFY(ready.isFinished());
        Screen s(&sounds);

        click(s.screen->soundSwitch());
        QVERIFY(!s.store().soundEnabled());
        // The clock moves only when told to, so the two key sounds fall 100 ms and 200 ms after
        // its start, however fast the machine is.
        clock.advanceMs(100);
        sounds.play(true); // the very next key after the switch
        QCOMPARE(plays, 0);

        // Switching back on and hearing one sound shows that the zero above came from the switch
        // and not from a service that never plays. The count is read straight after `play`, with
        // no turn of the event loop between.
        click(s.screen->soundSwitch());
        QVERIFY(s.store().soundEnabled());
        clock.advanceMs(100);
        sounds.play(true);
        QCOMPARE(plays, 1);

        click(s.screen->keyboardSwitch());
        QVERIFY(!s.store().showKeyboard());
        QVERIFY(!s.screen->keyboardSwitch()->isChecked());

        KeyboardVariantPicker* picker = s.screen->keyboardVariantPicker();
        QCOMPARE(picker->variant(), KeyboardVariant::full104);
        click(picker);
        // The menu may not exist yet right after the click, so the pointer is tested before its
        // visibility.
        QTRY_VERIFY(picker->menu() && picker->menu()->isVisible());
        KeyboardVariantMenu* menu = picker->menu();
        click(menu, menu->itemRect(KeyboardVariant::compact87).center());
        QCOMPARE(s.store().keyboardVariant(), QStringLiteral("compact87"));
        QCOMPARE(picker->variant(), KeyboardVariant::compact87);
    }

    void draggingTheTextSizeSavesEachStep() {
        Screen s;
        QSlider* slider = s.screen->textScaleSlider()->slider();
        // QSlider keeps its own initStyleOption protected, so the option is filled by hand. The
        // style works out the handle's place from the range, the position and the orientation;
        // leaving one out would put the press beside the handle.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        option.orientation = Qt::Horizontal;
        const QPoint handle =
            slider->style()
                ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
                .center();

        // Collects the scale at every change the store reports. It is connected before the press
        // so that the first step is not missed.
        QList<double> stored;
        connect(&s.store(), &AppStore::changed, this, [&] {
            stored << s.store().interfaceTextScale();
            // What the application root does: the whole interface takes the new size at once.
            applyAppearance(s.fixture.theme(), s.store(), &s.fixture.root());
        });
        // findChild returns the first label it meets, and the same call is repeated after the
        // drag, so both sizes belong to the same label.
        const double headingBefore = s.screen->findChild<QLabel*>()->font().pixelSize();
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        // Moves of 2 pixels pass through every step on the way, and running 10 pixels past the
        // edge makes sure the maximum is reached. The width is read again on each turn because the
        // new text size, applied during the drag, can change the layout.
        for (int x = handle.x(); x <= slider->width() + 10; x += 2) {
            const QPoint at(x, handle.y());
            // A drag is a move with a button held: the event names no button as its cause but
            // lists the left one as down.
            QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, handle.y()));

        // There are far more moves than entries: a move that stays within a step must not save
        // again, and the release at the end must not add a sixth value.
        QCOMPARE(stored, (QList<double>{1.05, 1.1, 1.15, 1.2, 1.25}));
        QCOMPARE(s.screen->textScaleSlider()->valueText(), QStringLiteral("125%"));
        QCOMPARE(slider->accessibleName(), QStringLiteral("界面文字大小 125%"));
        // The scale ends at 1.25, and asking only for more than 1.2 leaves room for rounding. A
        // heading of 20 pixels would become 25, above the limit of 24.
        QVERIFY(s.screen->findChild<QLabel*>()->font().pixelSize() > headingBefore * 1.2);
        s.store().waitForPendingWrites();
        QVERIFY(test::readBytes(s.file("settings.json")).contains(R"("interfaceTextScale": 1.25)"));
    }

    void clearingTheRecordsAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        // How many of the three records added by the test are still there after the answer.
        QTest::addColumn<int>("left");
        QTest::newRow("confirm") << "confirm" << 0;
        QTest::newRow("cancel") << "cancel" << 3;
        QTest::newRow("escape") << "escape" << 3;
    }
    void clearingTheRecordsAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(int, left);
        Screen s;
        // Without records the button is dimmed and opens nothing.
        QVERIFY(!s.screen->clearButton()->hasAction());
        click(s.screen->clearButton());
        QVERIFY(!s.screen->clearDialog());

        s.addRecords(3);
        QCOMPARE(s.screen->recordsRow()->detail(),
                 QStringLiteral("共 3 条记录 · 保存在本机应用数据目录"));
        click(s.screen->clearButton());
        ConfirmDialog* dialog = s.screen->clearDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("清空所有练习记录？"));
        if (answer == QLatin1String("confirm"))
            click(dialog->confirmButton());
        else if (answer == QLatin1String("cancel"))
            click(dialog->cancelButton());
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        // The screen's pointer to the dialog can outlast the click or key that closes it, so the
        // test waits for it to become null before it looks at the result.
        QTRY_VERIFY(!s.screen->clearDialog());

        QCOMPARE(s.store().records().size(), left);
        QCOMPARE(s.screen->recordsRow()->detail(), SettingsScreen::recordCountLine(left));
        QCOMPARE(s.screen->clearButton()->hasAction(), left > 0);
        s.store().waitForPendingWrites();
        // Each record in the file has one key spelled exactly "id" with its quotes, so counting
        // that text counts the records. A key such as "lessonID" does not match.
        QCOMPARE(test::readBytes(s.file("records.json")).count("\"id\""), left);
    }

    // The key statistics have a clear of their own, asked first like the records', and each
    // clear leaves the other's data alone.
    void clearingTheKeyStatisticsAsksFirst() {
        Screen s;
        QVERIFY(!s.screen->clearKeyStatsButton()->hasAction());
        s.addRecords(2);
        // Twelve correct presses of one key, with times from 0 to 2'200'000 in even steps, give
        // the total of 12 that the row and the later checks expect.
        KeyStatsCollector run;
        for (int i = 0; i < 12; ++i)
            run.correctKey(u"f", i * 200'000);
        s.store().addKeyStats(run.stats());
        s.screen->refresh();
        QVERIFY(s.screen->keyStatsRow()->detail().contains(QStringLiteral("12 次按键")));

        click(s.screen->clearKeyStatsButton());
        ConfirmDialog* dialog = s.screen->clearKeyStatsDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("清空按键统计？"));
        click(dialog->cancelButton());
        QTRY_VERIFY(!s.screen->clearKeyStatsDialog());
        QCOMPARE(s.store().keyStats().totalKeys(), 12u);

        click(s.screen->clearButton());
        // Confirms the clear of the records while statistics exist; the total must still be 12
        // afterwards.
        click(s.screen->clearDialog()->confirmButton());
        QTRY_VERIFY(!s.screen->clearDialog());
        QCOMPARE(s.store().keyStats().totalKeys(), 12u);

        // The clear above emptied the records, so one is added again. Without it, the check that
        // clearing the statistics spares the records would have nothing to look at.
        s.addRecords(1);
        click(s.screen->clearKeyStatsButton());
        click(s.screen->clearKeyStatsDialog()->confirmButton());
        QTRY_VERIFY(!s.screen->clearKeyStatsDialog());
        QVERIFY(s.store().keyStats().empty());
        QCOMPARE(s.store().records().size(), 1);
        QVERIFY(!s.screen->clearKeyStatsButton()->hasAction());
        s.store().waitForPendingWrites();
        QVERIFY(!test::readBytes(s.file("key_stats.json")).contains("\"f\""));
    }

    // Every reply ends the press: a message, or silence for a cancel, and the buttons free.
    // "no host": the screen falls back to the registry, which holds none.
    void exportHandsTheBackupToTheHost_data() {
        QTest::addColumn<int>("reply"); // a ScriptedUserData::Reply, or -1: no host
        QTest::addColumn<QString>("message");
        using Reply = ScriptedUserData::Reply;
        QTest::newRow("written") << int(Reply::done) << SettingsScreen::exportedMessage();
        QTest::newRow("cancelled") << int(Reply::cancelled) << QString();
        QTest::newRow("write failed")
            << int(Reply::failed) << SettingsScreen::exportFailedMessage();
        QTest::newRow("call dropped")
            << int(Reply::dropped) << SettingsScreen::exportFailedMessage();
        QTest::newRow("no host") << -1 << SettingsScreen::exportFailedMessage();
    }
    void exportHandsTheBackupToTheHost() {
        QFETCH(int, reply);
        QFETCH(QString, message);
        Screen s(nullptr, reply < 0 ? std::optional<UserDataHost*>(nullptr) : std::nullopt);
        s.addRecords(2);
        s.userData.reply = ScriptedUserData::Reply(reply);
        click(s.screen->exportButton());
        if (reply >= 0) {
            // The text is written on a worker first, then handed over.
            QTRY_COMPARE(s.userData.saves, 1);
            // Compares with a second export made now, so the same data must give the same bytes
            // each time. Anything that changes between calls, such as a time of export, would
            // break this.
            QCOMPARE(s.userData.savedText, s.store().exportUserData());
        }
        QTRY_COMPARE(s.toastText(), message);
        QVERIFY(!s.screen->isBackupRunning());
    }

    void importMergesTheChosenBackup() {
        Screen s;
        s.addRecords(1);
        s.userData.openBytes =
            (backupOf("[" + test::recordJson("r-a", "2024-03-01T09:00:00.000000") + "," +
                      test::recordJson("r-b", "2024-03-02T09:00:00.000000") + "]"));
        click(s.screen->importButton());
        // Checked without waiting: an import asks the host within the click itself, whereas an
        // export has its text to prepare first.
        QCOMPARE(s.userData.opens, 1);
        QTRY_COMPARE(s.toastText(), SettingsScreen::importedMessage());
        QCOMPARE(s.store().records().size(), 3);
        QCOMPARE(s.screen->recordsRow()->detail(), SettingsScreen::recordCountLine(3));
        QVERIFY(test::readBytes(s.file("records.json")).contains("r-b"));

        // Cancelling the open panel changes nothing and says nothing.
        s.toast()->deleteLater();
        // deleteLater acts only when the event loop runs. The old toast must be gone first, or the
        // check below could not tell it from a new one.
        QTRY_VERIFY(!s.toast());
        s.userData.reply = ScriptedUserData::Reply::cancelled;
        click(s.screen->importButton());
        // That nothing appears cannot be waited for with a QTRY macro, which would pass at once,
        // so a short fixed wait gives an unwanted toast the time to show.
        QTest::qWait(20);
        QVERIFY(!s.toast());
        QCOMPARE(s.store().records().size(), 3);
        QVERIFY(!s.screen->isBackupRunning());
    }

    // A host that brings no text ends the press with the failure message and no change.
    // While the store reads and merges on its worker, the card says so and holds back the buttons
    // that would interleave with it; afterwards they are back.
    void importShowsItIsUnderWay() {
        Screen s;
        s.addRecords(1);
        s.userData.openBytes =
            backupOf("[" + test::recordJson("r-a", "2024-03-01T09:00:00.000000") + "]");
        // The defaults are the opposite of what is expected during an import, so a field left
        // unfilled fails the test. The optional around it tells whether the busy state was seen at
        // all.
        struct Seen {
            QString label;
            bool exportOn = true, importOn = true, clearOn = true, lineShown = false;
        };
        std::optional<Seen> whileBusy;
        // The busy state may be over before a polling check looks, so it is captured inside the
        // signal. Qt calls slots in the order they were connected, so those the screen connected
        // while it was built have already run. The signal also comes when the import ends; testing
        // isImporting keeps that call from overwriting the snapshot.
        QObject::connect(&s.store(), &AppStore::importingChanged, s.screen, [&] {
            if (s.store().isImporting())
                whileBusy =
                    Seen{s.screen->importButton()->label(), s.screen->exportButton()->hasAction(),
                         s.screen->importButton()->hasAction(),
                         s.screen->clearButton()->hasAction(), !s.screen->importLine()->isHidden()};
        });
        click(s.screen->importButton());
        QTRY_COMPARE(s.toastText(), SettingsScreen::importedMessage());
        QVERIFY(whileBusy);
        QCOMPARE(whileBusy->label, SettingsScreen::importingLabel());
        QVERIFY(!whileBusy->exportOn && !whileBusy->importOn && !whileBusy->clearOn);
        QVERIFY(whileBusy->lineShown);
        QCOMPARE(s.screen->importButton()->label(), QStringLiteral("导入备份"));
        QVERIFY(s.screen->exportButton()->hasAction() && s.screen->importButton()->hasAction());
        QVERIFY(s.screen->clearButton()->hasAction());
        QVERIFY(s.screen->importLine()->isHidden());
        QCOMPARE(s.store().records().size(), 2);
    }

    // A records file that could not be read at start is offered again; reading it merges what
    // reads cleanly, says what did not, and the card stops offering it.
    void unreadableCopyIsOfferedAndReadAgain() {
        // The array is valid JSON and only the middle record is bad, through its "typing"
        // argument. The file as a whole counts as unreadable, yet k1 and k3 can be recovered from
        // it.
        const QByteArray damaged =
            "[\n  " + test::recordJson("k1", "2024-03-01T09:00:00.000000") + ",\n  " +
            test::recordJson("k2", "2024-03-02T09:00:00.000000", "typing") + ",\n  " +
            test::recordJson("k3", "2024-03-03T09:00:00.000000") + "\n]";
        Screen s(nullptr, std::nullopt, [&](const QString& root) {
            test::writeBytes(root + QStringLiteral("/KeyQuill/records.json"), damaged);
        });
        QCOMPARE(s.screen->copyRows().size(), 1u);
        const QString path = s.store().unreadableFiles()[0].path;
        QCOMPARE(s.screen->copyRows()[0]->detail(),
                 SettingsScreen::unreadableCopyDetail(path, false));
        s.addRecords(1); // the save keeps the file aside; the row follows it
        // The file is moved when the store saves, and the path changes with it, so the new path is
        // fetched only once the flag is set.
        QTRY_VERIFY(s.store().unreadableFiles()[0].movedAside);
        const QString copy = s.store().unreadableFiles()[0].path;
        QCOMPARE(s.screen->copyRows()[0]->detail(),
                 SettingsScreen::unreadableCopyDetail(copy, true));

        click(s.screen->retryButtons()[0]);
        // Two records were read and one was not. With the record added above, the store then holds
        // 1 + 2 = 3.
        QTRY_COMPARE(s.toastText(),
                     SettingsScreen::retriedMessage(QStringLiteral("records.json"), 2, 1, copy));
        QCOMPARE(s.store().records().size(), 3);
        QVERIFY(s.screen->copyRows().empty());
        QCOMPARE(s.screen->recordsRow()->detail(), SettingsScreen::recordCountLine(3));
        // The copy must stay on disk after the retry, because k2 was not taken into the store and
        // is still found only there.
        QVERIFY(QFileInfo::exists(copy));
    }

    void importWithoutTextFails_data() {
        QTest::addColumn<int>("reply"); // a ScriptedUserData::Reply, or -1: no host
        QTest::newRow("open failed") << int(ScriptedUserData::Reply::failed);
        QTest::newRow("call dropped") << int(ScriptedUserData::Reply::dropped);
        QTest::newRow("call threw") << int(ScriptedUserData::Reply::threw);
        QTest::newRow("no host") << -1;
    }
    void importWithoutTextFails() {
        QFETCH(int, reply);
        Screen s(nullptr, reply < 0 ? std::optional<UserDataHost*>(nullptr) : std::nullopt);
        s.addRecords(2);
        // addRecords has waited for its writes, so these bytes are the settled file that the
        // failed import must leave untouched.
        const QByteArray recordsBefore = test::readBytes(s.file("records.json"));
        s.userData.reply = ScriptedUserData::Reply(reply);
        s.userData.openBytes = backupOf("[]"); // never handed over
        click(s.screen->importButton());
        QTRY_COMPARE(s.toastText(), SettingsScreen::importFailedMessage());
        QVERIFY(!s.screen->isBackupRunning());
        s.store().waitForPendingWrites();
        QCOMPARE(test::readBytes(s.file("records.json")), recordsBefore);
    }

    // The host's HostUserData reads the file; every bad file ends in the failure message and
    // leaves memory and disk as they were.
    void badBackupFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A valid record that sits beside the flaw in several rows, so the import must fail
        // because of that flaw and not for lack of usable data.
        const QByteArray good = test::recordJson("r-new", "2024-03-01T09:00:00.000000");
        QTest::newRow("not json") << QByteArray("this is not a backup");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("json array") << QByteArray("[1,2,3]");
        QTest::newRow("other format") << QByteArray(
            R"({"format":"other","version":1,"records":[],"articles":[],"writingEntries":[]})");
        QTest::newRow("version 2")
            << QByteArray(backupOf("[]")).replace(R"("version":1)", R"("version":2)");
        QTest::newRow("version as text")
            << QByteArray(backupOf("[]")).replace(R"("version":1)", R"("version":"1")");
        // An import is all or nothing: the good record must not be merged when its neighbour is
        // bad. This differs from reading an unreadable copy again, where the clean records are
        // kept.
        QTest::newRow("one bad record")
            << backupOf("[" + good + "," +
                        QByteArray(good).replace(R"("speed":100)", R"("speed":"fast")") + "]");
        QTest::newRow("entries missing")
            << QByteArray(R"({"format":"keyquill-user-data","version":1,"records":[)" + good +
                          R"(],"articles":[]})");
        // The bytes FF and FE never occur in valid UTF-8. They replace a character inside a text
        // value, so the JSON around it stays intact.
        QTest::newRow("invalid utf-8")
            << QByteArray(backupOf("[" + good + "]")).replace("词", "\xff\xfe");
        // Large files are built in the test itself: `head`, then 50 MB of `fill`, then `tail`.
        QTest::newRow("50 MB of text") << QByteArray("x");
        QTest::newRow("50 MB deep nesting") << QByteArray("[");
        QTest::newRow("50 MB after a backup") << backupOf("[" + good + "]") + " ";
    }
    void badBackupFilesChangeNothing() {
        QFETCH(QByteArray, bytes);
        // The row's name decides whether the file is grown, so renaming a row can change what it
        // tests. The last byte given becomes the filler, which means such a row must not be empty.
        if (QByteArray(QTest::currentDataTag()).startsWith("50 MB")) {
            const char fill = bytes.back();
            // Adds 52,428,800 filler bytes and one closing brace. For the row that starts with a
            // complete backup the brace is what makes it bad: trailing spaces alone would still be
            // valid JSON.
            bytes += QByteArray(50 * 1024 * 1024, fill) + "}";
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("backup.json"));
        test::writeBytes(path, bytes);
        // The panels, the window and the host are created before the screen and so outlive it, as
        // the screen uses the host through a plain pointer.
        auto panels = std::make_shared<FixedPanels>();
        panels->file = path;
        QWidget window; // the fixed panels show nothing on it
        HostUserData host(&window, panels);

        Screen s(nullptr, &host);
        s.addRecords(2);
        const QByteArray recordsBefore = test::readBytes(s.file("records.json"));
        const QList<PracticeRecord> before = s.store().records();

        click(s.screen->importButton());
        // The large rows take longer to read and reject, so this allows 10 seconds in place of the
        // macro's default of 5.
        QTRY_COMPARE_WITH_TIMEOUT(s.toastText(), SettingsScreen::importFailedMessage(), 10000);
        s.store().waitForPendingWrites();
        QCOMPARE(s.store().records(), before);
        QCOMPARE(test::readBytes(s.file("records.json")), recordsBefore);
        // This test never stores articles or writing entries, so either file existing would mean
        // that part of the rejected backup had been saved.
        QVERIFY(!QFileInfo::exists(s.file("articles.json")));
        QVERIFY(!QFileInfo::exists(s.file("writing_entries.json")));
    }

    // An answer that arrives after the user went elsewhere shows nothing.
    // The screen the shell makes takes the context's host.
    void noMessageOnceTheScreenIsLeft_data() {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }
    void noMessageOnceTheScreenIsLeft() {
        QFETCH(bool, exporting);
        test::StoreRoot fixture;
        ScriptedUserData host;
        host.reply = ScriptedUserData::Reply::later;
        // Set before the shell takes the context, so that the settings screen it builds on
        // navigation receives this host.
        fixture.setUserData(&host);
        auto* layout = new QVBoxLayout(&fixture.root());
        auto* shell = new RootShell(fixture.context(), &fixture.root());
        layout->addWidget(shell);
        fixture.root().resize(1280, 1000);
        fixture.root().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));

        shell->navigate(SettingsRoute{});
        auto* screen = qobject_cast<SettingsScreen*>(shell->content());
        QVERIFY(screen);
        click(exporting ? screen->exportButton() : screen->importButton());
        // Only one of the two counters can rise in a row, so the sum serves both. The user must
        // not leave before the host has been asked, or no late answer would be pending.
        QTRY_COMPARE(host.saves + host.opens, 1);
        shell->navigate(HomeRoute{});
        QTRY_VERIFY(!qobject_cast<SettingsScreen*>(shell->content()));
        // Waits out the cross-fade with 40 ms to spare, so the answer comes after the change of
        // screen has finished.
        QTest::qWait(RootShell::crossFadeMs + 40);

        if (exporting) {
            host.laterSave.addResult(BackupSaveAnswer::saved());
            host.laterSave.finish();
        } else {
            host.laterOpen.addResult(BackupOpenAnswer::read(backupOf("[]")));
            host.laterOpen.finish();
        }
        // Gives a wrongly shown message time to appear; the search then covers the whole root and
        // not just the settings screen.
        QTest::qWait(50);
        QVERIFY(!fixture.root().findChild<Toast*>());
    }
};

// Supplies main with a QApplication and runs the slots. The moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
