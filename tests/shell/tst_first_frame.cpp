// The shell's first frame on a real X server, where the window's first expose paints at once,
// before the event loop's later turns: it must already be the shell's final layout.
#include "services/plugin_registry.h"
#include "services/window_controls.h"
#include "shell/root_shell.h"
#include "shell/root_view.h"
#include "support/xvfb_first.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace keyquill;

namespace {

// The viewport of every scroll area under the shell, as its first paint found them.
class FirstPaint final : public QObject {
public:
    static QList<QSize> viewportSizes(const QWidget* shell) {
        QList<QSize> sizes;
        for (const QScrollArea* area : shell->findChildren<QScrollArea*>())
            sizes << area->viewport()->size();
        return sizes;
    }
    QList<QSize> viewports;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && viewports.isEmpty())
            if (const auto* shell = qobject_cast<RootShell*>(watched))
                viewports = viewportSizes(shell);
        return false;
    }
};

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
        FirstPaint firstPaint;
        qApp->installEventFilter(&firstPaint);
        QMainWindow window; // as the program shows it
        window.resize(1180, 780);
        window.setCentralWidget(createRootView(PluginRegistry{}, &window));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!firstPaint.viewports.isEmpty(), 10000);
        qApp->removeEventFilter(&firstPaint);
        const auto* shell = window.findChild<RootShell*>();
        const QList<QScrollArea*> areas = shell->findChildren<QScrollArea*>();
        QTRY_VERIFY(std::any_of(areas.begin(), areas.end(), [](const QScrollArea* area) {
            return area->verticalScrollBar()->isVisible();
        }));
        QTest::qWait(100);
        QCOMPARE(firstPaint.viewports, FirstPaint::viewportSizes(shell));
    }
};

int main(int argc, char** argv) {
    return keyquill::test::runOnOwnXvfb(argc, argv, "1440x900x24", [](int argc, char** argv) {
        TestFirstFrame test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_first_frame.moc"
