// Renders the application shell offscreen to PNG files for a person to look at: every
// route family in light and dark, both skins, interface scales 1.0 and 1.25, every screen in
// the smallest window at the largest text size, and the update dialog.
//
//   keyquill_screenshots <output folder>
#include "shell/root_shell.h"
#include "shell/update_dialog.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// Lets layouts settle and a route's cross-fade finish.
void settle() {
    // qWait runs the event loop, so posted layout requests and animation ticks are handled during
    // the wait; a plain sleep would leave them pending.
    QTest::qWait(RootShell::crossFadeMs + 60);
}

// Settles before it grabs, so a caller may navigate or show a widget and call this at once. A
// failed write only warns and returns false, so the remaining images are still made.
bool save(QWidget& widget, const QString& path) {
    settle();
    const bool ok = widget.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots"));
    // Must come after the QApplication, since it holds widgets; being declared later, it is also
    // destroyed first.
    test::StoreRoot fixture;
    QWidget& root = fixture.root();
    RootShell* shell = test::showShell(fixture);

    bool ok = true;
    // The second member becomes part of the file name, so two entries with one name would
    // overwrite each other's image.
    const std::pair<AppRoute, const char*> routes[] = {
        {HomeRoute{}, "home"},
        {PickerRoute{PracticeMode::chinese}, "picker-chinese"},
        {GameRoute{GameKind::tiles}, "game-tiles"},
        {SettingsRoute{}, "settings"}};
    for (const char* skin : {"default", "cute"}) {
        for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
            for (const double scale : {1.0, 1.25}) {
                fixture.theme().apply(mode, QString::fromLatin1(skin), scale);
                // Layouts cache size hints. After the text scale changes, each widget has to
                // report its geometry as stale, or old sizes could stay in the picture.
                for (QWidget* w : root.findChildren<QWidget*>())
                    w->updateGeometry();
                for (const auto& [route, name] : routes) {
                    shell->navigate(route);
                    // The first arg call fills %1 to %3 together, then each later call takes the
                    // lowest number left: the scale goes to %4 with two decimals (1.0 gives 1.00)
                    // and the route name to %5.
                    const QString file =
                        QStringLiteral("%1/shell-%2-%3-%4-%5.png")
                            .arg(out, QString::fromLatin1(skin), appearanceModeName(mode))
                            .arg(scale, 0, 'f', 2)
                            .arg(QString::fromLatin1(name));
                    // The &= form always evaluates save, so one failure is remembered without
                    // skipping later images.
                    ok &= save(root, file);
                }
            }
        }
    }

    // The smallest window at the largest text size, on every screen: nothing may be cut.
    fixture.theme().apply(AppearanceMode::light, QStringLiteral("default"), 1.25);
    for (QWidget* w : root.findChildren<QWidget*>())
        w->updateGeometry();
    root.resize(960, 640);
    // Two of the practice-chinese routes differ only in the lesson: custom-404 names one that does
    // not exist, to show what the shell puts in its place.
    const std::pair<AppRoute, const char*> everyScreen[] = {
        {HomeRoute{}, "home"},
        {PickerRoute{PracticeMode::keyboard}, "picker-keyboard"},
        {PickerRoute{PracticeMode::chinese}, "picker-chinese"},
        {PracticeRoute{PracticeMode::keyboard, QStringLiteral("kb-home")}, "practice-keyboard"},
        {PracticeRoute{PracticeMode::articles, QStringLiteral("article-001")}, "practice-articles"},
        {PracticeRoute{PracticeMode::chinese, QStringLiteral("poem-001")}, "practice-chinese"},
        {PracticeRoute{PracticeMode::chinese, QStringLiteral("custom-404")}, "missing-lesson"},
        {FreeTypingRoute{}, "free-typing"},
        {GameRoute{GameKind::falling}, "game-falling"},
        {StatsRoute{}, "stats"},
        {SettingsRoute{}, "settings"}};
    for (const auto& [route, name] : everyScreen) {
        shell->navigate(route);
        ok &= save(
            root,
            QStringLiteral("%1/shell-min-size-1.25-%2.png").arg(out, QString::fromLatin1(name)));
    }

    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
        // The notes hold an empty line and padded text on purpose, to show how untidy input is
        // laid out. The dialog lives on the stack and is gone before its parent, so the parent
        // never deletes it.
        UpdateDialog dialog(
            QStringLiteral("1.2.0"), QStringLiteral("1.1.9"),
            QStringLiteral("更快的拼音练习\n\n  新增 60 首古诗  \n修复统计图在高分屏上的模糊"),
            &root);
        dialog.show();
        ok &= save(dialog,
                   QStringLiteral("%1/update-dialog-%2.png").arg(out, appearanceModeName(mode)));
        // Notes of whitespace alone. The first dialog is still open here, but grab draws just the
        // widget it is called on.
        UpdateDialog empty(QStringLiteral("1.2.0"), QStringLiteral("1.1.9"),
                           QStringLiteral("\n  \n"), &root);
        empty.show();
        ok &= save(
            empty,
            QStringLiteral("%1/update-dialog-empty-%2.png").arg(out, appearanceModeName(mode)));
    }
    // One failed write anywhere makes the exit code 1.
    return ok ? 0 : 1;
}
