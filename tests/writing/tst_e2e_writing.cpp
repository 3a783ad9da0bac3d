// The real program in a virtual display, written in with real input events: "自由打字" from
// the sidebar, "开始第一篇", a Chinese sentence and an English word typed into the paper, and
// the program ended at once, well within the autosave delay: by the window's own close button,
// or from outside with SIGTERM as a logout does. The program must store the entry on its way
// out: after it has ended, writing_entries.json holds the text, and a second start over the same
// data folder shows it on the paper.
//
// What is on screen is compared with the same root view laid out offscreen over a copy of the
// data folder: the first lines of the paper, pixel by pixel with a small tolerance.
#include "services/plugin_registry.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "shell/sidebar.h"
#include "shell/title_bar.h"
#include "support/offscreen_root_view.h"
#include "support/program_window.h"
#include "support/shell_fixture.h"
#include "ui/components.h"
#include "writing/free_typing_screen.h"
#include "writing/paper_editor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

using namespace keyquill;

namespace {

constexpr QSize windowSize(1180, 780); // the host window's initial size

const QString sentence = QStringLiteral("我喜欢写字。");
const QString word = QStringLiteral(" hello");

struct Layout {
    QPoint sidebarEntry, firstEntry, closeButton;
    QRect paperLines;  // the first lines of the body, in window coordinates
    QImage paperImage; // what they show (only when the data folder has an entry)
};

// Where things are: the same root view laid out offscreen at the window's size over the data
// folder that XDG_DATA_HOME names, as the program lays it out on screen.
std::optional<Layout> locate() {
    const PluginRegistry host;
    QWidget window;
    RootShell* shell = test::showRootViewOffscreen(window, host, windowSize);
    if (!shell)
        return std::nullopt;
    const auto centre = [&window](QWidget* w) { return w->mapTo(&window, w->rect().center()); };
    Layout found;
    found.sidebarEntry = centre(shell->sidebar()->item(QStringLiteral("自由打字")));
    for (ClickableWidget* button : shell->titleBar()->findChildren<ClickableWidget*>())
        if (button->toolTip() == QStringLiteral("关闭"))
            found.closeButton = centre(button);
    shell->navigate(FreeTypingRoute{});
    QTest::qWait(RootShell::crossFadeMs + 200);
    auto* screen = qobject_cast<FreeTypingScreen*>(shell->content());
    if (!screen || found.closeButton.isNull())
        return std::nullopt;
    found.firstEntry = centre(screen->firstEntryButton());
    QWidget* viewport = screen->editor()->field()->viewport();
    const QPoint topLeft = viewport->mapTo(&window, QPoint(0, 0));
    found.paperLines = QRect(topLeft, QSize(std::min(viewport->width(), 420), 80));
    if (!screen->showsEmptyState())
        found.paperImage =
            window.grab(found.paperLines).toImage().convertToFormat(QImage::Format_RGB32);
    return found;
}

// The share of pixels whose channels all lie within `tolerance` of the other picture's.
double sameShare(const QImage& a, const QImage& b, int tolerance = 40) {
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            same += std::abs(qRed(p) - qRed(q)) <= tolerance &&
                    std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
                    std::abs(qBlue(p) - qBlue(q)) <= tolerance;
        }
    return double(same) / (qint64(a.width()) * a.height());
}

// How many pixels differ clearly from the picture's top left one: some text is drawn.
int inkPixels(const QImage& image) {
    const QRgb ground = image.pixel(image.width() - 1, image.height() - 1);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 80;
    return ink;
}

QJsonArray storedEntries(const QString& dataHome) {
    QFile f(dataHome + QStringLiteral("/KeyQuill/writing_entries.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + info.fileName();
        if (info.isDir() ? !copyFolder(info.filePath(), target)
                         : !QFile::copy(info.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

class TestE2EWriting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsWhatWasTypedWhenTheProgramEndsAtOnce_data() {
        QTest::addColumn<bool>("terminated");
        QTest::newRow("close button") << false;
        QTest::newRow("SIGTERM") << true;
    }

    void keepsWhatWasTypedWhenTheProgramEndsAtOnce() {
        QFETCH(bool, terminated);
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        QTemporaryDir locatorData, appData, runtime, work;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_DATA_HOME", locatorData.path().toLocal8Bit());
        const std::optional<Layout> empty = locate();
        QVERIFY2(empty, "the writing page could not be laid out");

        test::VirtualDisplay xvfb;
        QVERIFY2(!xvfb.start(QStringLiteral("1440x900x24")).isEmpty(), "Xvfb does not start");
        const QString program = QStringLiteral(KEYQUILL_BINARY_DIR "/bin/KeyQuill");
        QPoint origin;
        {
            test::ProgramWindow first;
            const QString error = first.start(xvfb, program, appData.path(), runtime.path(), 20000);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QTest::qWait(2500); // start-up ends and the first frames paint
            origin = first.origin();
            const auto at = [&](QPoint p) {
                return QStringList{QStringLiteral("mousemove"),
                                   QStringLiteral("--sync"),
                                   QString::number(origin.x() + p.x()),
                                   QString::number(origin.y() + p.y()),
                                   QStringLiteral("click"),
                                   QStringLiteral("1")};
            };
            const auto focus = [&] {
                first.xdotool(
                    {QStringLiteral("windowfocus"), QStringLiteral("--sync"), first.window()});
            };
            focus();
            first.xdotool(at(empty->sidebarEntry));
            QTest::qWait(RootShell::crossFadeMs + 800);
            first.xdotool(at(empty->firstEntry));
            QTest::qWait(800);
            const QJsonArray made = storedEntries(appData.path());
            QCOMPARE(made.size(), 1);
            QCOMPARE(made.first().toObject().value("text").toString(), QString());

            focus();
            // A character without a key of its own is typed by remapping a spare key; on a
            // loaded machine a short delay lets the program read a key after the mapping has
            // moved on, and the character is lost.
            first.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"),
                           sentence + word});
            QElapsedTimer sinceTyping;
            sinceTyping.start();
            // Not stored yet: the autosave waits for a pause.
            const QString before = storedEntries(appData.path()).first()["text"].toString();
            if (terminated)
                first.terminate();
            else
                first.xdotool(at(empty->closeButton));
            const qint64 closedAfter = sinceTyping.elapsed();
            QVERIFY2(before.isEmpty(), qPrintable(before));
            QVERIFY2(closedAfter < 450, qPrintable(QString::number(closedAfter)));
            QVERIFY2(first.waitForExit(15000), "the program does not end");
            QCOMPARE(first.exitStatus(), QProcess::NormalExit);
            QCOMPARE(first.exitCode(), 0);
        }

        const QJsonArray entries = storedEntries(appData.path());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().toObject().value("text").toString(), sentence + word);

        if (terminated)
            return; // the second start is checked once, after the close button

        // The second start: the entry opens on the paper with its text.
        const QString copy = work.path() + QStringLiteral("/data");
        QVERIFY(copyFolder(appData.path(), copy));
        qputenv("XDG_DATA_HOME", copy.toLocal8Bit());
        const std::optional<Layout> written = locate();
        QVERIFY2(written && !written->paperImage.isNull(),
                 "the written page could not be laid out");
        QVERIFY2(inkPixels(written->paperImage) > 50, "the offscreen paper shows no text");

        test::ProgramWindow second;
        const QString error = second.start(xvfb, program, appData.path(), runtime.path(), 20000);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTest::qWait(2500);
        origin = second.origin();
        second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), second.window()});
        second.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                        QString::number(origin.x() + written->sidebarEntry.x()),
                        QString::number(origin.y() + written->sidebarEntry.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(RootShell::crossFadeMs + 1000);
        const QString shot = work.path() + QStringLiteral("/screen.png");
        test::runTool(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), shot}, second.env());
        QImage screen(shot);
        QVERIFY2(!screen.isNull(), "no picture of the screen");
        const QImage lines = screen.copy(written->paperLines.translated(origin))
                                 .convertToFormat(QImage::Format_RGB32);
        const double same = sameShare(lines, written->paperImage);
        if (same < 0.97) {
            lines.save(work.path() + QStringLiteral("/on-screen.png"));
            written->paperImage.save(work.path() + QStringLiteral("/expected.png"));
            work.setAutoRemove(false);
        }
        QVERIFY2(same >= 0.97, qPrintable(QStringLiteral("%1 of the paper's first lines match; "
                                                         "pictures kept in %2")
                                              .arg(same)
                                              .arg(work.path())));
        second.stop();
    }
};

QTEST_MAIN(TestE2EWriting)
#include "tst_e2e_writing.moc"
