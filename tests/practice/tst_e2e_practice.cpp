// The real program in a virtual display, driven by real input events: from the home screen's
// "开始练习" into the "kb-home" drill, the whole lesson typed with one deliberate mistake, and
// the saved record checked in records.json.
#include "data/catalog.h"
#include "services/plugin_registry.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "support/offscreen_root_view.h"
#include "support/program_window.h"
#include "support/shell_fixture.h"
#include "theme/app_theme.h"
#include "ui/components.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

constexpr QSize windowSize(1180, 780); // the host window's initial size

// Where a button with this label sits in the window: the same root view, laid out offscreen at
// the window's size over an empty data folder, as the program lays it out on screen.
std::optional<QPoint> locateButton(const QString& label) {
    const PluginRegistry host; // no audio, URL launcher or user-data host
    QWidget window;
    if (!test::showRootViewOffscreen(window, host, windowSize))
        return std::nullopt;
    for (ClickableWidget* b : window.findChildren<ClickableWidget*>())
        if (b->accessibleName() == label && b->isVisible())
            return b->mapTo(&window, b->rect().center());
    return std::nullopt;
}

} // namespace

class TestE2EPractice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typesTheHomeDrillAndSavesOneRecord() {
        for (const char* tool : {"Xvfb", "xdotool"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        QTemporaryDir locatorData, appData, runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);

        qputenv("XDG_DATA_HOME", locatorData.path().toLocal8Bit());
        const std::optional<QPoint> start = locateButton(QStringLiteral("开始练习"));
        QVERIFY2(start, "the home screen has no 开始练习 button");
        const auto lesson =
            test::shippedCatalog()->baseLesson(PracticeMode::keyboard, QStringLiteral("kb-home"));
        QVERIFY(lesson);
        QString keys;
        for (const PracticeUnit& u : lesson->units())
            if (u.req)
                keys += *u.req;
        QVERIFY(keys.size() > 20 && keys.at(5) != QLatin1Char('q'));
        keys.insert(5, QLatin1Char('q')); // the one mistake: a drill waits for the right key

        // A display of our own.
        test::VirtualDisplay xvfb;
        QVERIFY2(!xvfb.start(QStringLiteral("1440x900x24")).isEmpty(), "Xvfb does not start");
        test::ProgramWindow program;
        const QString error =
            program.start(xvfb, QStringLiteral(KEYQUILL_BINARY_DIR "/bin/KeyQuill"), appData.path(),
                          runtime.path(), 15000);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QProcessEnvironment& env = program.env();
        const QString& window = program.window();
        const QPoint origin = program.origin();
        const int x = origin.x(), y = origin.y();
        // The home screen is up once the hero's blue shows above the button (start-up takes
        // longer on a busy machine).
        const auto heroShows = [&] {
            const QString pixel = test::runTool(
                QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                 QStringLiteral("1x1+%1+%2").arg(x + start->x()).arg(y + start->y() - 40),
                 QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("txt:-")},
                env, 5000);
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\\((\\d+),(\\d+),(\\d+)"))
                    .match(pixel.section(QLatin1Char('\n'), 1));
            return m.hasMatch() && m.captured(3).toInt() > 180 && m.captured(1).toInt() < 160;
        };
        QVERIFY2(QTest::qWaitFor(heroShows, 20000), "the home screen did not show");
        QTest::qWait(300);
        // The audio module (and the sound server's libraries) load with the first practice.
        const auto audioModuleLoaded = [&program] {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(program.pid()));
            return maps.open(QIODevice::ReadOnly) &&
                   maps.readAll().contains("/lib/keyquill/libkeyquill_audio.so");
        };
        QVERIFY(!audioModuleLoaded());
        test::runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
        test::runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QString::number(x + start->x()), QString::number(y + start->y()),
                       QStringLiteral("click"), QStringLiteral("1")},
                      env);
        QTest::qWait(RootShell::crossFadeMs + 800); // the drill opens and takes the keys
        QTRY_VERIFY(audioModuleLoaded());
        test::runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, env);
        test::runTool(
            QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("12"), keys}, env,
            60000);

        const QString recordsPath = appData.path() + QStringLiteral("/KeyQuill/records.json");
        QByteArray text;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         QFile f(recordsPath);
                         if (!f.open(QIODevice::ReadOnly))
                             return false;
                         text = f.readAll();
                         const QJsonDocument doc = QJsonDocument::fromJson(text);
                         return doc.isArray() && !doc.array().isEmpty();
                     },
                     15000),
                 "no record was saved");

        const QJsonArray records = QJsonDocument::fromJson(text).array();
        QCOMPARE(records.size(), 1);
        const QJsonObject record = records.first().toObject();
        QCOMPARE(record.value("mode").toString(), QStringLiteral("keyboard"));
        QCOMPARE(record.value("lessonID").toString(), QStringLiteral("kb-home"));
        QCOMPARE(record.value("errors").toInt(), 1);
        QCOMPARE(record.keys().size(), 11);
        // The keys in the order the file keeps them.
        QStringList order;
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("    \""))
                order << QString::fromUtf8(line.mid(5, line.indexOf('"', 5) - 5));
        QCOMPARE(order, QStringList({"id", "date", "mode", "lessonID", "lessonTitle", "speed",
                                     "accuracy", "duration", "characters", "errors", "score"}));
        // Two-space indentation.
        QVERIFY(text.startsWith("[\n  {\n    \"id\": "));
    }
};

QTEST_MAIN(TestE2EPractice)
#include "tst_e2e_practice.moc"
