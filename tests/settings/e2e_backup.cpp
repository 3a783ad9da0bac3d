// End to end with the real program: KeyQuill runs in its own virtual display over a temporary
// data folder holding three records. Real pointer and key events (xdotool) open the settings,
// export a backup through the save dialog, clear the records, and import the backup through
// the open dialog; the files on disk are checked after each step.
//
// Where to click comes from the same widgets laid out offscreen at the window's size, so the
// test follows the layout instead of hard-coding pixels.
//
//   keyquill_e2e_backup <path of the KeyQuill program>
#include "settings/settings_screen.h"
#include "shell/root_shell.h"
#include "shell/sidebar.h"
#include "support/shell_fixture.h"
#include "support/store_fixture.h"
#include "support/virtual_display.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/confirm_dialog.h"
#include "ui/pill_buttons.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <optional>

using namespace keyquill;

namespace {

constexpr QSize windowSize{1280, 1360}; // tall enough to show the whole settings page
// Each id is a time in microseconds since 1970: the first is 2024-03-01 08:00 UTC plus 1 µs. Its
// last digit also serves main as the day of the month, so it has to stay between 1 and 9.
// checkBackupFormat expects exactly three records, so a further id needs a change there too.
const QByteArray recordIds[] = {"1709280000000001", "1709366400000002", "1709452800000003"};

// Prints the reason and then throws instead of exiting, so that the stack unwinds: the Session
// destructor ends the program and the display, and the temporary folder is removed. main turns the
// exception into exit code 1 without reading its text.
[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(why));
    std::fflush(stderr);
    throw std::runtime_error("failed");
}

void step(const QString& what) {
    std::printf("-- %s\n", qPrintable(what));
    std::fflush(stdout);
}

// Waits up to `ms` for `ready` to hold, checking every 50 ms.
bool waitFor(const std::function<bool()>& ready, int ms) {
    // The limit is checked between calls, so a slow `ready` can overrun it; one that runs xdotool
    // may block for as long as run allows.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (ready())
            return true;
        QThread::msleep(50);
    }
    // One last look after the deadline catches a condition that came true during the final sleep,
    // and still gives one check when `ms` is 0.
    return ready();
}

// The first four points count from the top left of the main window and go to click. confirmButton
// counts from the top left of the dialog and is meant for clickIn with the dialog's window.
struct Points {
    QPoint settingsEntry, exportButton, importButton, clearButton, confirmButton;
};

// Lays the shell and the settings screen out offscreen at the window's size, over a store
// with as many records as the program's, and reads where the controls are.
Points layoutPoints() {
    test::StoreRoot fixture;
    for (const QByteArray& id : recordIds) {
        PracticeRecord r;
        r.id = QString::fromLatin1(id);
        r.date = DateTime::fromMicros(id.toLongLong());
        fixture.store().addRecord(r);
    }
    QWidget& root = fixture.root();
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shell = new RootShell(fixture.context(), &root);
    layout->addWidget(shell);
    root.resize(windowSize);
    root.show();
    Points points;
    // Maps a widget's centre to the root's coordinates. They serve as xdotool's window-relative
    // coordinates because the program's window is later forced to the same size.
    const auto centre = [&root](QWidget* w) { return w->mapTo(&root, w->rect().center()); };
    points.settingsEntry = centre(shell->sidebar()->item(QStringLiteral("设置")));
    shell->navigate(SettingsRoute{});
    // The cross-fade has to end before positions are read, or the new screen might not be in its
    // final place; the 60 ms are slack.
    QTest::qWait(RootShell::crossFadeMs + 60);
    auto* screen = qobject_cast<SettingsScreen*>(shell->content());
    if (!screen)
        fail(QStringLiteral("the settings route shows no settings screen"));
    points.exportButton = centre(screen->exportButton());
    points.importButton = centre(screen->importButton());
    points.clearButton = centre(screen->clearButton());
    // The mapped point is the row just below the button, so with a window 1360 high a value of
    // 1360 still fits (the button's last row is 1359) and 1361 fails. Without this check a longer
    // page would send the clicks outside the window, and the test would fail later with a
    // misleading message.
    for (QWidget* w : {static_cast<QWidget*>(screen->exportButton()),
                       static_cast<QWidget*>(screen->clearButton())})
        if (w->mapTo(&root, QPoint(0, w->height())).y() > windowSize.height())
            fail(QStringLiteral("the user data card is below the window"));
    ConfirmDialog dialog(QStringLiteral("清空所有练习记录？"),
                         QStringLiteral("该操作不可撤销，练习成绩会被永久删除。"),
                         QStringLiteral("取消"), QStringLiteral("清空"), &AppColors::red);
    // Showing the dialog makes its layout run; before that the button has no final place to map.
    dialog.show();
    points.confirmButton =
        dialog.confirmButton()->mapTo(&dialog, dialog.confirmButton()->rect().center());
    return points;
}

// Runs a program to its end and returns its standard output.
QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    // The exit code is not consulted: an xdotool search that finds nothing ends with an error
    // code, and the polling callers simply see empty output. waitForFinished is also false when
    // the program cannot be started, so a missing xdotool ends up in the failure below.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(15000))
        fail(program + QStringLiteral(" did not finish"));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Owns the virtual display and the program running on it. start comes first, since it fills in the
// environment and the window id that every xdotool call and click depends on. Each step after that
// starts a separate xdotool process, so nothing but the pointer, the focus and the windows
// themselves carries over between calls.
class Session {
public:
    Session(QString keyquill, const QString& tmp)
        : keyquill_(std::move(keyquill))
        , tmp_(tmp) {}
    ~Session() {
        // The program goes before the display, as it would otherwise lose its X connection while
        // running. It gets 3 s to end by itself before it is killed, and the last wait collects
        // the killed process.
        if (app_.state() != QProcess::NotRunning) {
            app_.terminate();
            if (!app_.waitForFinished(3000))
                app_.kill();
            app_.waitForFinished(3000);
        }
        xvfb_.stop();
    }

    void start() {
        // The screen is larger than the 1280 × 1360 window, so that all of it stays reachable by
        // the pointer. The fixed 96 dpi keeps font sizes from depending on the machine.
        display_ = xvfb_.start(QStringLiteral("1400x1500x24"),
                               {QStringLiteral("-dpi"), QStringLiteral("96")});
        if (display_.isEmpty())
            fail(QStringLiteral("Xvfb does not start"));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), display_);
        // The answer has the form "1400 1500", so the space tells it from the empty output of an
        // xdotool that cannot connect yet.
        if (!waitFor([&] { return xdotool({QStringLiteral("getdisplaygeometry")}).contains(u' '); },
                     10000))
            fail(QStringLiteral("the virtual display does not answer"));

        // A copy, so that these settings reach the program and not xdotool, which keeps using
        // env_. The platform has to be set here because main put QT_QPA_PLATFORM=offscreen into
        // this process's environment, and the program would inherit that and open no X window.
        // XDG_DATA_HOME points at the folder under which main has already written records.json.
        QProcessEnvironment appEnv = env_;
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        appEnv.insert(QStringLiteral("XDG_DATA_HOME"), tmp_ + QStringLiteral("/data"));
        appEnv.insert(QStringLiteral("HOME"), tmp_ + QStringLiteral("/home"));
        appEnv.insert(QStringLiteral("KEYQUILL_TEST_HARNESS"), QStringLiteral("true"));
        appEnv.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // Qt's own file dialogs: no desktop whose native panels a platform theme would bring.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME",
                                 "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
            appEnv.remove(QString::fromLatin1(name));
        app_.setProcessEnvironment(appEnv);
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app_.start(keyquill_, {});
        if (!app_.waitForStarted())
            fail(QStringLiteral("KeyQuill does not start"));
        if (!waitFor(
                [&] {
                    // Assigns and tests in one go: the first line of the search result becomes
                    // window_, and an empty one means to poll again. The anchored pattern keeps
                    // out windows that merely contain the name.
                    return !(window_ =
                                 xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^KeyQuill$")})
                                     .section(u'\n', 0, 0))
                                .isEmpty();
                },
                20000))
            fail(QStringLiteral("KeyQuill opens no window"));
        xdotool({QStringLiteral("windowmove"), window_, QStringLiteral("0"), QStringLiteral("0")});
        xdotool({QStringLiteral("windowsize"), window_, QString::number(windowSize.width()),
                 QString::number(windowSize.height())});
        // The resize request takes effect some time after xdotool returns. A window that kept
        // another size would lay out differently, and the points read offscreen would miss the
        // controls.
        if (!waitFor(
                [&] {
                    return xdotool({QStringLiteral("getwindowgeometry"), window_})
                        .contains(QStringLiteral("%1x%2")
                                      .arg(windowSize.width())
                                      .arg(windowSize.height()));
                },
                5000))
            fail(QStringLiteral("the window keeps another size"));
        QThread::msleep(1500); // start-up ends and the first frames paint
    }

    QString xdotool(const QStringList& args) { return run(QStringLiteral("xdotool"), args, env_); }

    void clickIn(const QString& window, QPoint at) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(120); // hover first, as a hand would
        // The click has no target of its own: it lands wherever the pointer is, which is why the
        // move has to come first.
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(200);
    }
    void click(QPoint at) { clickIn(window_, at); }

    // The program's other visible window (a dialog), once it is up.
    QString waitForDialog(const QString& titlePattern) {
        QString found;
        if (!waitFor(
                [&] {
                    const QStringList windows =
                        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), titlePattern})
                            .split(u'\n', Qt::SkipEmptyParts);
                    // Each poll starts over, so a window that has closed since the last one is not
                    // returned. The main window is skipped because a broad pattern such as "."
                    // matches its title too; among several others the last one listed wins.
                    found.clear();
                    for (const QString& w : windows)
                        if (w != window_)
                            found = w;
                    return !found.isEmpty();
                },
                10000))
            fail(QStringLiteral("no dialog named ") + titlePattern);
        QThread::msleep(600); // its contents settle (the file list loads)
        // The typing in choosePath goes to whichever window has the focus, so this waits until the
        // dialog really has it.
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), found});
        return found;
    }

    // Types a path into the file dialog's name field and confirms it.
    void choosePath(const QString& dialog, const QString& path) {
        // Selects the name the dialog may already propose, so that the typed path replaces it
        // instead of being added to it.
        xdotool(
            {QStringLiteral("key"), QStringLiteral("--window"), dialog, QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), path});
        QThread::msleep(200);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    bool appRunning() const { return app_.state() == QProcess::Running; }

private:
    QString keyquill_, tmp_, display_, window_;
    test::VirtualDisplay xvfb_;
    QProcess app_;
    QProcessEnvironment env_;
};

// Text that is not a JSON array gives an empty array, the same as a file with no records. An empty
// result alone therefore does not prove that the records were cleared.
QJsonArray recordsOnDisk(const QString& file) {
    return QJsonDocument::fromJson(test::readBytes(file)).array();
}

QStringList idsOf(const QJsonArray& records) {
    QStringList ids;
    for (const auto& r : records)
        ids << r.toObject().value(QStringLiteral("id")).toString();
    // Sorted so that comparisons look at which records exist and not at their order in the file.
    ids.sort();
    return ids;
}

// Checks the parsed backup first and then its raw text, because QJsonObject keeps its keys sorted
// and so loses both the written order and the indentation. The version must be the number 1; the
// string "1" fails.
void checkBackupFormat(const QByteArray& text) {
    const QJsonObject backup = QJsonDocument::fromJson(text).object();
    if (backup.value(QStringLiteral("format")).toString() != QLatin1String("keyquill-user-data") ||
        backup.value(QStringLiteral("version")) != QJsonValue(1))
        fail(QStringLiteral("the backup has no format tag or version 1"));
    for (const char* key : {"records", "articles", "writingEntries"})
        if (!backup.value(QLatin1String(key)).isArray())
            fail(QStringLiteral("the backup has no array ") + QLatin1String(key));
    // Five is the format tag, the version and the three arrays checked above, so any further key
    // fails.
    if (backup.keys().size() != 5)
        fail(QStringLiteral("the backup holds other keys"));
    if (!text.startsWith("{\n  \"format\": \"keyquill-user-data\",\n  \"version\": 1,\n  "
                         "\"records\": [\n    {\n      \"id\": "))
        fail(QStringLiteral("the backup is not indented by two spaces in key order:\n") +
             QString::fromUtf8(text.left(200)));
    if (backup.value(QStringLiteral("records")).toArray().size() != 3)
        fail(QStringLiteral("the backup does not hold the three records"));
}

} // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: keyquill_e2e_backup <KeyQuill program>\n");
        return 2;
    }
    // Text sizes decide where the controls end up, so the font has to be in place before
    // layoutPoints measures them.
    installApplicationFont();
    try {
        const Points points = layoutPoints();

        // Declared before the session, so it is destroyed after it: the program has stopped by the
        // time its data folder is deleted.
        QTemporaryDir tmp;
        const QString dataDir = tmp.path() + QStringLiteral("/data/KeyQuill");
        const QString recordsFile = dataDir + QStringLiteral("/records.json");
        const QString backupFile = tmp.path() + QStringLiteral("/out/backup.json");
        QDir().mkpath(tmp.path() + QStringLiteral("/home"));
        QDir().mkpath(tmp.path() + QStringLiteral("/out"));
        // Builds one array by hand: the size is 1 while only the bracket is there, so each record
        // but the first gets a comma before it. The id ending in 2 gets the date 2024-03-02T09:00.
        QByteArray records = "[";
        for (const QByteArray& id : recordIds)
            records += (records.size() > 1 ? "," : "") +
                       test::recordJson(id, "2024-03-0" + id.right(1) + "T09:00:00.000000");
        test::writeBytes(recordsFile, records + "]");
        const QStringList original = idsOf(recordsOnDisk(recordsFile));

        Session session(QString::fromLocal8Bit(argv[1]), tmp.path());
        step(QStringLiteral("start KeyQuill"));
        session.start();

        step(QStringLiteral("open the settings"));
        session.click(points.settingsEntry);

        step(QStringLiteral("export a backup through the save dialog"));
        session.click(points.exportButton);
        const QString saveDialog = session.waitForDialog(QStringLiteral("."));
        session.choosePath(saveDialog, backupFile);
        if (!waitFor([&] { return QFile::exists(backupFile); }, 10000))
            fail(QStringLiteral("no backup file was written"));
        checkBackupFormat(test::readBytes(backupFile));

        step(QStringLiteral("clear the records"));
        QThread::msleep(400);
        session.click(points.clearButton);
        const QString confirm = session.waitForDialog(QStringLiteral("^清空所有练习记录？$"));
        session.clickIn(confirm, points.confirmButton);
        if (!waitFor(
                [&] {
                    // Three conditions, since a missing or half-written file would also parse to
                    // no records: the file must exist, hold none, and still begin as an array.
                    return QFile::exists(recordsFile) && recordsOnDisk(recordsFile).isEmpty() &&
                           test::readBytes(recordsFile).startsWith("[");
                },
                10000))
            fail(QStringLiteral("records.json still holds records after clearing"));

        step(QStringLiteral("import the backup through the open dialog"));
        session.click(points.importButton);
        const QString openDialog = session.waitForDialog(QStringLiteral("."));
        session.choosePath(openDialog, backupFile);
        if (!waitFor([&] { return idsOf(recordsOnDisk(recordsFile)) == original; }, 10000))
            fail(QStringLiteral("the records did not come back: ") +
                 idsOf(recordsOnDisk(recordsFile)).join(u','));
        // The files can be right even though the program crashed just after writing them, so its
        // state is checked separately.
        if (!session.appRunning())
            fail(QStringLiteral("KeyQuill ended during the test"));
        step(QStringLiteral("the records are back"));
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
