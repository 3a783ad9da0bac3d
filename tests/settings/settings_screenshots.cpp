// Renders the settings screen offscreen to PNG files for a person to look at: both skins,
// light and dark, interface text at 0.85, 1.0 and 1.25, the window at 1280 × 800 and at its
// smallest (960 × 640), the whole scrolled page, each backup message and the confirmation.
//
//   keyquill_settings_screenshots <output folder>
#include "settings/settings_screen.h"
#include "shell/root_shell.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/confirm_dialog.h"
#include "ui/theme_change.h"
#include "ui/toast.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;
using namespace std::chrono_literals;

namespace {

bool save(QWidget& widget, const QString& path) {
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
    QObject::connect(&store, &AppStore::changed, &root,
                     [&] { applyAppearance(fixture.theme(), store, &root); });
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
    for (const QSize size : {QSize(1280, 800), QSize(960, 640)}) {
        root.resize(size);
        for (const char* skin : {"default", "cute"}) {
            for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
                for (const double scale : {0.85, 1.0, 1.25}) {
                    store.setSkinId(QString::fromLatin1(skin));
                    store.setAppearanceMode(mode);
                    store.setInterfaceTextScale(scale);
                    const QString name =
                        QStringLiteral("%1/settings-%2x%3-%4-%5-%6")
                            .arg(out)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(QString::fromLatin1(skin), appearanceModeName(mode))
                            .arg(scale, 0, 'f', 2);
                    ok &= save(root, name + QStringLiteral(".png"));
                    // The whole page, as if the window were tall enough.
                    if (auto* area = shell->content()->findChild<QScrollArea*>())
                        ok &= save(*area->widget(), name + QStringLiteral("-page.png"));
                }
            }
        }
    }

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
            showToast(screen, text, 60s);
            ok &= save(root, QStringLiteral("%1/toast-%2-%3.png")
                                 .arg(out, QString::fromLatin1(name), appearanceModeName(mode)));
        }
        ConfirmDialog dialog(QStringLiteral("清空所有练习记录？"),
                             QStringLiteral("该操作不可撤销，练习成绩会被永久删除。"),
                             QStringLiteral("取消"), QStringLiteral("清空"), &AppColors::red,
                             &root);
        dialog.show();
        ok &= save(dialog,
                   QStringLiteral("%1/confirm-clear-%2.png").arg(out, appearanceModeName(mode)));
    }
    return ok ? 0 : 1;
}
