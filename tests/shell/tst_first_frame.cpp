// The shell's first frame on a real X server, where the window's first expose paints at once,
// before the event loop's later turns: it must already be the shell's final layout.
#include "services/plugin_registry.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "support/xvfb_first.h"

#include <QMainWindow>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace keyquill;

namespace {

// The viewports of the scroll areas under a widget, as the first paint after `arm()` that
// has any found them.
class FirstPaint final : public QObject {
public:
    using Sizes = QMap<const QScrollArea*, QSize>;
    explicit FirstPaint(const QWidget* under)
        : under_(under) {}
    static Sizes viewportSizes(const QWidget* under) {
        Sizes sizes;
        for (const QScrollArea* area : under->findChildren<QScrollArea*>())
            sizes.insert(area, area->viewport()->size());
        return sizes;
    }
    // Watches for the next paint of a widget under `under` once it holds a scroll area.
    void arm() {
        seen = false;
        viewports.clear();
        qApp->installEventFilter(this);
    }
    bool seen = false;
    Sizes viewports;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen && watched->isWidgetType() &&
            under_->isAncestorOf(static_cast<QWidget*>(watched))) {
            // A paint before there is any scroll area (the window empty while the content
            // loads) is not the frame looked for.
            viewports = viewportSizes(under_);
            seen = !viewports.isEmpty();
            if (seen)
                qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    const QWidget* under_;
};

// The areas that are there both times, with their sizes then.
FirstPaint::Sizes stillThere(const FirstPaint::Sizes& then, const FirstPaint::Sizes& now) {
    FirstPaint::Sizes kept;
    for (auto it = then.begin(); it != then.end(); ++it)
        if (now.contains(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

} // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv(WindowControls::testHarnessVariable, "true");
    }

    // The home page is taller than the window: its scroll bar is there in the first frame,
    // not a frame later, narrowing the page and drawing it all again.
    void isTheFinalLayout() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        window_.resize(1180, 780);
        window_.setCentralWidget(createRootView(PluginRegistry{}, &window_));
        FirstPaint firstPaint(&window_);
        firstPaint.arm();
        window_.show();
        QTRY_VERIFY_WITH_TIMEOUT(firstPaint.seen, 10000);
        const QList<QScrollArea*> areas = window_.findChildren<QScrollArea*>();
        QTRY_VERIFY(std::any_of(areas.begin(), areas.end(), [](const QScrollArea* area) {
            return area->verticalScrollBar()->isVisible();
        }));
        QTest::qWait(100);
        QCOMPARE(firstPaint.viewports, FirstPaint::viewportSizes(&window_));
    }

    // So is the first frame of every screen the shell opens.
    void everyScreenFirstFrame_data() {
        QTest::addColumn<AppRoute>("route");
        QTest::newRow("picker") << AppRoute(PickerRoute{PracticeMode::words});
        QTest::newRow("chinese library") << AppRoute(PickerRoute{PracticeMode::chinese});
        QTest::newRow("free picker") << AppRoute(PickerRoute{PracticeMode::free});
        QTest::newRow("practice") << AppRoute(PracticeRoute{PracticeMode::chinese, "poem-001"});
        QTest::newRow("game") << AppRoute(GameRoute{GameKind::tiles});
        QTest::newRow("free typing") << AppRoute(FreeTypingRoute{});
        QTest::newRow("stats") << AppRoute(StatsRoute{});
        QTest::newRow("settings") << AppRoute(SettingsRoute{});
        QTest::newRow("home again") << AppRoute(HomeRoute{});
    }
    void everyScreenFirstFrame() {
        QFETCH(AppRoute, route);
        auto* shell = window_.findChild<RootShell*>();
        QVERIFY(shell);
        FirstPaint firstPaint(&window_);
        firstPaint.arm();
        shell->navigate(route);
        QTRY_VERIFY_WITH_TIMEOUT(firstPaint.seen, 5000);
        QTest::qWait(150);
        const FirstPaint::Sizes now = FirstPaint::viewportSizes(&window_);
        QCOMPARE(stillThere(firstPaint.viewports, now), stillThere(now, firstPaint.viewports));
    }

private:
    QMainWindow window_; // as the program shows it
};

int main(int argc, char** argv) {
    return keyquill::test::runOnOwnXvfb(argc, argv, "1440x900x24", [](int argc, char** argv) {
        TestFirstFrame test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_first_frame.moc"
