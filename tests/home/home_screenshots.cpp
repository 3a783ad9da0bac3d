// Renders the home screen and the mode pickers offscreen to PNG files for a person to look at:
// light and dark, 1280 × 800 and 960 × 640, inside the whole shell.
//
//   home_screenshots <output folder>
#include "practice/picker_screen.h"
#include "shell/root_shell.h"
#include "support/screenshot_tool.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"
#include "ui/hoverable.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace keyquill;

namespace {

// Lets layouts settle and the route's cross-fade finish.
void settle() {
    // qWait keeps the event loop running, so layouts, timers and animations advance during the
    // wait. Three fade lengths leave a margin beyond the fade itself.
    QTest::qWait(RootShell::crossFadeMs * 3);
}

// Settles before it grabs, so a caller can navigate or send an event and call this straight away.
// A failed write is reported and returned, not fatal, so the remaining pictures are still made.
bool save(QWidget& widget, const QString& path) {
    settle();
    const bool ok = widget.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

// Fills the store with one record for each of five modes, oldest first: the first row lies 2000
// minutes back, a little over 33 hours, and the last one 3 minutes. A score of -1 marks a row
// without a score.
void addRecords(AppStore& store) {
    struct Row {
        PracticeMode mode;
        const char* lesson;
        const char* title;
        double speed, accuracy;
        int score;
        int minutesAgo;
    };
    const Row rows[] = {
        {PracticeMode::words, "words-001", "常用单词 · 第一组", 86.4, 92.3, -1, 2000},
        {PracticeMode::game, "falling", "单词雨 · 三年级上册", 24, 97, 1450, 900},
        {PracticeMode::chinese, "poem-001", "静夜思", 42.2, 98.6, -1, 60},
        {PracticeMode::keyboard, "kb-home", "基准键位：ASDF JKL;", 131.5, 96.4, -1, 12},
        {PracticeMode::articles, "article-001",
         "The Quick Brown Fox Jumps Over the Lazy Dog Again and Again", 210.7, 94.6, -1, 3},
    };
    // Milliseconds times 1000, because the dates below are built from microseconds.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    int id = 1;
    for (const Row& row : rows) {
        PracticeRecord r;
        r.id = QString::number(id++);
        // One minute is 60,000,000 µs. The cast widens before the multiplication: 2000 minutes
        // make 120,000,000,000 µs, which a 32-bit int cannot hold.
        r.date = DateTime::fromMicros(now - qint64(row.minutesAgo) * 60'000'000);
        r.mode = row.mode;
        r.lessonID = QString::fromUtf8(row.lesson);
        r.lessonTitle = QString::fromUtf8(row.title);
        r.speed = row.speed;
        r.accuracy = row.accuracy;
        // Duration and character count are the same for every row; speed and accuracy come from
        // the table and are not worked out from them.
        r.duration = 140;
        r.characters = 200;
        // Only the game row, with 1450, passes this test; the other records keep the score field
        // as PracticeRecord leaves it.
        if (row.score >= 0)
            r.score = row.score;
        store.addRecord(r);
    }
}

// The shell with the chinese picker's body replaced by a plain stand-in.
QWidget* screens(const AppRoute& route, const AppContext& context, QWidget* parent) {
    // get_if gives null for every other kind of route, so the pointer is tested before its mode is
    // read.
    if (const auto* picker = std::get_if<PickerRoute>(&route);
        picker && picker->mode == PracticeMode::chinese) {
        // The last argument builds the body under the parent it is handed, so the label belongs to
        // that widget and is deleted with it.
        return new PickerScreen(
            PracticeMode::chinese, context, parent, [](QWidget* bodyParent) -> QWidget* {
                auto* body = new QLabel(QStringLiteral("（中文课程库）"), bodyParent);
                body->setMinimumHeight(240);
                body->setAlignment(Qt::AlignCenter);
                body->setStyleSheet(QStringLiteral("border: 2px dashed #9AA1B0; color: #9AA1B0;"));
                return body;
            });
    }
    return RootShell::defaultScreen(route, context, parent);
}

} // namespace

// The parts up to the scrolled page share one store, root widget and shell, so each sets the theme
// and window size it needs. Records added on the way stay for everything after them.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv, QStringLiteral("screenshots/home"));
    test::StoreRoot fixture;
    QWidget& root = fixture.root();
    RootShell* shell = test::showShell(fixture, {1280, 800}, &screens);

    bool ok = true;
    const std::pair<AppRoute, const char*> pickers[] = {
        {PickerRoute{PracticeMode::keyboard}, "picker-keyboard"},
        {PickerRoute{PracticeMode::words}, "picker-words"},
        {PickerRoute{PracticeMode::articles}, "picker-articles"},
        {PickerRoute{PracticeMode::chinese}, "picker-chinese"}};
    const QSize sizes[] = {{1280, 800}, {960, 640}};
    // Takes four pictures of a route, two appearances at two sizes, and puts both into the file
    // name so that none overwrites another.
    auto shoot = [&](const AppRoute& route, const QString& name) {
        for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
            fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
            for (const QSize& size : sizes) {
                // Resized before the navigation, so the new screen is created in a window that
                // already has its final size.
                root.resize(size);
                shell->navigate(StatsRoute{}); // a fresh screen for every picture
                settle();
                shell->navigate(route);
                // The &= always evaluates save, even after an earlier failure; an && with ok on
                // the left would skip the remaining pictures.
                ok &= save(root, QStringLiteral("%1/%2-%3-%4x%5.png")
                                     .arg(out, name, appearanceModeName(mode))
                                     .arg(size.width())
                                     .arg(size.height()));
            }
        }
    };
    // Must come before addRecords, since nothing here empties the store again.
    shoot(HomeRoute{}, QStringLiteral("home-empty"));
    addRecords(fixture.store());
    shoot(HomeRoute{}, QStringLiteral("home-records"));
    for (const auto& [route, name] : pickers)
        shoot(route, QString::fromLatin1(name));

    // The pointer over the first card of the home page and of a picker.
    const std::pair<AppRoute, const char*> hovered[] = {
        {HomeRoute{}, "home-hover"}, {PickerRoute{PracticeMode::words}, "picker-words-hover"}};
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        fixture.theme().apply(mode, QStringLiteral("default"), 1.0);
        root.resize(1280, 800);
        for (const auto& [route, name] : hovered) {
            shell->navigate(StatsRoute{});
            settle();
            shell->navigate(route);
            settle();
            // Takes the first Hoverable in child order and stops there, so one card at most is
            // lit.
            for (QWidget* w : shell->content()->findChildren<QWidget*>()) {
                if (auto* card = dynamic_cast<Hoverable*>(w)) {
                    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
                    // sendEvent delivers at once, so the event can live on the stack. The wait
                    // inside save then gives the card time to repaint.
                    QApplication::sendEvent(card, &enter);
                    break;
                }
            }
            ok &= save(root, QStringLiteral("%1/%2-%3-1280x800.png")
                                 .arg(out, QString::fromLatin1(name), appearanceModeName(mode)));
        }
    }

    // The largest interface text in the smallest window.
    fixture.theme().apply(AppearanceMode::light, QStringLiteral("cute"), 1.25);
    root.resize(960, 640);
    // The first pair spells out its type; the second is a bare braced pair.
    for (const auto& [route, name] : {std::pair<AppRoute, const char*>{HomeRoute{}, "home"},
                                      {PickerRoute{PracticeMode::keyboard}, "picker-keyboard"}}) {
        shell->navigate(StatsRoute{});
        settle();
        shell->navigate(route);
        ok &=
            save(root,
                 QStringLiteral("%1/%2-cute-1.25-960x640.png").arg(out, QString::fromLatin1(name)));
    }

    // The lower half of the home page, scrolled to the end.
    fixture.theme().apply(AppearanceMode::light, QStringLiteral("default"), 1.0);
    root.resize(1280, 800);
    // The loop above ended on a picker, so this already changes the screen without a detour
    // through the statistics.
    shell->navigate(HomeRoute{});
    // The scroll bar's maximum is only right once the page has been laid out, so this wait has to
    // come before it is read.
    settle();
    if (auto* area = shell->content()->findChild<QAbstractScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    ok &= save(root, out + QStringLiteral("/home-records-scrolled-light-1280x800.png"));
    root.hide();

    // A long history still being read when the window is shown: no figure yet.
    test::StoreRoot reading(
        [](const QString& dataRoot) {
            // QFile does not create missing folders, so the folder has to exist before the file is
            // opened for writing.
            QDir().mkpath(dataRoot + QStringLiteral("/KeyQuill"));
            QFile file(dataRoot + QStringLiteral("/KeyQuill/records.json"));
            if (file.open(QIODevice::WriteOnly))
                file.write(R"([{"id":"1","date":"2024-05-01T08:00:00.000","mode":"words",)"
                           R"("lessonID":"w1","lessonTitle":"词","speed":100,"accuracy":90,)"
                           R"("duration":30,"characters":50,"errors":1,"score":null}])");
        },
        nullptr, true);
    // The returned shell is not kept, because this part never navigates.
    test::showShell(reading, {1280, 800}, &screens);
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        reading.theme().apply(mode, QStringLiteral("default"), 1.0);
        ok &= save(
            reading.root(),
            QStringLiteral("%1/home-reading-%2-1280x800.png").arg(out, appearanceModeName(mode)));
    }
    // A single picture that could not be written makes the exit code 1.
    return ok ? 0 : 1;
}
