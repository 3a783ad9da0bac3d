// Renders the settings screen offscreen to PNG files for a person to look at: both skins,
// light and dark, interface text at 0.85, 1.0 and 1.25, the window at 1280 × 800 and at its
// smallest (960 × 640), the whole scrolled page, each backup message and the confirmation, and
// the user-data card offering unreadable copies again and showing an import under way.
//
//   keyquill_settings_screenshots <output folder>
#include "settings/settings_screen.h"
#include "shell/root_shell.h"
#include "store/user_data_host.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/confirm_dialog.h"
#include "ui/pill_buttons.h"
#include "ui/theme_change.h"
#include "ui/toast.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

// Opens a big generated backup, so that the import is still running when the card is shot.
class BigBackupHost final : public UserDataHost {
public:
    QFuture<HomeFolderAnswer> realHomeFolder() override {
        return QtFuture::makeReadyFuture(HomeFolderAnswer::none());
    }
    QFuture<BackupSaveAnswer> saveBackup(QByteArray) override {
        // The tool never exports, so the host merely has to give some valid answer.
        return QtFuture::makeReadyFuture(BackupSaveAnswer::cancelled());
    }
    QFuture<BackupOpenAnswer> openBackup() override {
        QByteArrayList records;
        // Ids run from b0 to b199999, so no two records share one. At about 180 bytes each they
        // come to some 36 MB of JSON, which is what keeps the import busy.
        for (int i = 0; i < 200'000; ++i)
            records << R"({"id":"b)" + QByteArray::number(i) +
                           R"(","date":"2023-05-01T08:00:00.000","mode":"words","lessonID":"w1",)"
                           R"("lessonTitle":"词","speed":100,"accuracy":90,"duration":30,)"
                           R"("characters":50,"errors":1,"score":null})";
        // The future is already finished when it is returned, so the delay comes from the import
        // and not from the opening of a file.
        return QtFuture::makeReadyFuture(
            BackupOpenAnswer::read(R"({"format":"keyquill-user-data","version":1,"records":[)" +
                                   records.join(',') + R"(],"articles":[],"writingEntries":[]})"));
    }
};

bool save(QWidget& widget, const QString& path) {
    // Outlasts the cross-fade and runs the event loop, so pending layout and repainting are done
    // before the grab. Every shot pays this wait.
    QTest::qWait(RootShell::crossFadeMs + 60);
    const bool ok = widget.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/settings"));

    test::StoreRoot fixture;
    AppStore& store = fixture.store();
    QWidget& root = fixture.root();
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shell = new RootShell(fixture.context(), &root);
    layout->addWidget(shell);
    // Applies the appearance again whenever the store reports a change, so that the skin, mode and
    // scale set in the loops below show in the next grab.
    QObject::connect(&store, &AppStore::changed, &root,
                     [&] { applyAppearance(fixture.theme(), store, &root); });
    // The ids are 1 apart and the dates one minute (60,000,000 µs): the last record, i = 11, is
    // dated 11 minutes after the first.
    for (int i = 0; i < 12; ++i) {
        PracticeRecord r;
        r.id = QString::number(1'700'000'000'000'000LL + i);
        r.date = DateTime::fromMicros(1'700'000'000'000'000LL + i * 60'000'000LL);
        r.mode = PracticeMode::words;
        r.lessonID = QStringLiteral("w1");
        r.lessonTitle = QStringLiteral("词");
        r.speed = 120;
        r.accuracy = 96;
        r.duration = 40;
        store.addRecord(r);
    }
    root.resize(1280, 800);
    root.show();
    shell->navigate(SettingsRoute{});

    bool ok = true;
    // Two sizes, two skins, two modes and three scales make 24 window shots, each with a page shot
    // beside it if the screen has a scroll area.
    for (const QSize size : {QSize(1280, 800), QSize(960, 640)}) {
        root.resize(size);
        for (const char* skin : {"default", "cute"}) {
            for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
                for (const double scale : {0.85, 1.0, 1.25}) {
                    store.setSkinId(QString::fromLatin1(skin));
                    store.setAppearanceMode(mode);
                    store.setInterfaceTextScale(scale);
                    // The scale gets two decimals, so 1.0 is written as 1.00 and each combination
                    // has a file name of its own.
                    const QString name =
                        QStringLiteral("%1/settings-%2x%3-%4-%5-%6")
                            .arg(out)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(QString::fromLatin1(skin), appearanceModeName(mode))
                            .arg(scale, 0, 'f', 2);
                    // &= does not short-circuit, so one failed file turns the exit code to 1 while
                    // the remaining shots are still taken.
                    ok &= save(root, name + QStringLiteral(".png"));
                    // The whole page, as if the window were tall enough.
                    if (auto* area = shell->content()->findChild<QScrollArea*>())
                        ok &= save(*area->widget(), name + QStringLiteral("-page.png"));
                }
            }
        }
    }

    // The loops end on the small window, the cute skin and scale 1.25, so all three are put back
    // before the message shots.
    root.resize(1280, 800);
    store.setSkinId(QStringLiteral("default"));
    store.setInterfaceTextScale(1.0);
    auto* screen = qobject_cast<SettingsScreen*>(shell->content());
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        store.setAppearanceMode(mode);
        const std::pair<QString, const char*> messages[] = {
            {SettingsScreen::exportedMessage(), "exported"},
            {SettingsScreen::exportFailedMessage(), "export-failed"},
            {SettingsScreen::importedMessage(), "imported"},
            {SettingsScreen::importFailedMessage(), "import-failed"}};
        for (const auto& [text, name] : messages) {
            // Shown for 60 s, so that it cannot run out during the wait in save.
            showToast(screen, text, 60s);
            ok &= save(root, QStringLiteral("%1/toast-%2-%3.png")
                                 .arg(out, QString::fromLatin1(name), appearanceModeName(mode)));
        }
        // Lives for one pass of the loop, so it is gone before the next mode's toasts are shot.
        ConfirmDialog dialog(QStringLiteral("清空所有练习记录？"),
                             QStringLiteral("该操作不可撤销，练习成绩会被永久删除。"),
                             QStringLiteral("取消"), QStringLiteral("清空"), &AppColors::red,
                             &root);
        dialog.show();
        ok &= save(dialog,
                   QStringLiteral("%1/confirm-clear-%2.png").arg(out, appearanceModeName(mode)));
    }

    // A data folder whose records and articles could not be read at start: the card offers both
    // copies again. Then an import under way.
    BigBackupHost bigBackup;
    test::StoreRoot damaged([](const QString& dataRoot) {
        QDir().mkpath(dataRoot + QStringLiteral("/KeyQuill"));
        for (const char* name : {"records.json", "articles.json"}) {
            QFile file(dataRoot + QStringLiteral("/KeyQuill/") + QLatin1String(name));
            // The text breaks off inside a key of the first object, so neither file parses as
            // JSON.
            if (file.open(QIODevice::WriteOnly))
                file.write("[\n  {\"id\": \"1\", \"da");
        }
    });
    damaged.setUserData(&bigBackup);
    auto* damagedLayout = new QVBoxLayout(&damaged.root());
    damagedLayout->setContentsMargins(0, 0, 0, 0);
    auto* damagedShell = new RootShell(damaged.context(), &damaged.root());
    damagedLayout->addWidget(damagedShell);
    QObject::connect(&damaged.store(), &AppStore::changed, &damaged.root(),
                     [&] { applyAppearance(damaged.theme(), damaged.store(), &damaged.root()); });
    damaged.root().resize(1280, 800);
    // Called once by hand, since the connection above acts on changes alone and no setter has run
    // on this store yet.
    applyAppearance(damaged.theme(), damaged.store(), &damaged.root());
    damaged.root().show();
    damagedShell->navigate(SettingsRoute{});
    auto* damagedScreen = qobject_cast<SettingsScreen*>(damagedShell->content());
    // Looks the page up at each call instead of keeping a pointer; the content must hold a scroll
    // area, as the result is used unchecked.
    const auto page = [&]() -> QWidget& {
        return *damagedShell->content()->findChild<QScrollArea*>()->widget();
    };
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        damaged.store().setAppearanceMode(mode);
        ok &=
            save(page(),
                 QStringLiteral("%1/unreadable-copies-%2.png").arg(out, appearanceModeName(mode)));
        // Sample values to show the message with a long path; none of them is read from the store.
        showToast(damagedScreen,
                  SettingsScreen::retriedMessage(
                      QStringLiteral("records.json"), 1834, 2,
                      QStringLiteral("/home/user/.local/share/KeyQuill/"
                                     "records.json.unreadable-20261217-101500")),
                  60s);
        ok &= save(damaged.root(),
                   QStringLiteral("%1/toast-retried-%2.png").arg(out, appearanceModeName(mode)));
    }
    // The loop above ended in dark mode, and the file below is named for light.
    damaged.store().setAppearanceMode(AppearanceMode::light);
    damagedScreen->importButton()->setFocus();
    QTest::keyClick(damagedScreen->importButton(), Qt::Key_Space);
    // Lets the event loop start the import. save then waits crossFadeMs + 60 ms before it grabs,
    // so the import has to outlast that as well.
    QTest::qWait(20);
    if (damaged.store().isImporting()) {
        ok &= save(page(), QStringLiteral("%1/importing-light.png").arg(out));
    } else {
        // Leaves ok alone: a machine fast enough to finish early loses this one picture but does
        // not fail the run.
        qWarning("the import ended before the card could be shot");
    }
    // The import still uses the store, so it has to end before the locals are destroyed; qWait
    // keeps the event loop running so that its completion can be delivered.
    while (damaged.store().isImporting())
        QTest::qWait(50);
    return ok ? 0 : 1;
}
