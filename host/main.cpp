#include "base/bundle_identifier.h"
#include "base/debug_log.h"
#include "base/startup_trace.h"
#include "main_window.h"
#include "quit_signals.h"
#include "shell/root_view.h"
#include "single_instance.h"
#include "toolkit_translations.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <future>
#include <memory>

int main(int argc, char* argv[]) {
    keyquill::startupMark("main");
    // Qt takes the first thread that asks for its thread object as the main thread: this one,
    // before the thread below makes any object.
    QThread::currentThread();
    // The content loads while the toolkit starts; it does not touch the data folder. The audio
    // module waits for the first practice screen, which makes the key sounds ready.
    keyquill::prepareContent();
    // One copy of the program per data folder, decided before anything reads the folder: a
    // later start shows the running copy's window and ends. Taking the lock writes its file
    // through to the disk, which can take tens of milliseconds, so it is taken on a thread of
    // its own while the toolkit starts; the user's files are read as soon as it is.
    keyquill::SingleInstance instance(keyquill::SingleInstance::defaultDataFolder());
    std::future<keyquill::SingleInstance::Start> locking =
        std::async(std::launch::async, [&instance] {
            const keyquill::SingleInstance::Start start = instance.start();
            if (start == keyquill::SingleInstance::Start::first ||
                start == keyquill::SingleInstance::Start::unlocked)
                keyquill::prepareUserFiles(start == keyquill::SingleInstance::Start::first);
            return start;
        });
    QApplication app(argc, argv);
    const keyquill::SingleInstance::Start start = locking.get();
    if (start == keyquill::SingleInstance::Start::handedOver)
        return 0;
    if (start == keyquill::SingleInstance::Start::unanswered) {
        std::fprintf(stderr, "KeyQuill is already running on %s (%s) and did not answer\n",
                     qPrintable(instance.dataFolder()), qPrintable(instance.holder()));
        return 1;
    }
    const bool first = start == keyquill::SingleInstance::Start::first;
    if (!first)
        keyquill::debugLog(QStringLiteral("无法锁定用户数据目录：") + instance.holder());
    keyquill::startupMark("application");
    QApplication::setApplicationName(QStringLiteral("KeyQuill"));
    // The desktop entry is named after the bundle identifier; on Wayland it is the window's
    // application id, which the desktop matches to the entry.
    QGuiApplication::setDesktopFileName(keyquill::bundleIdentifier());
    keyquill::installToolkitTranslations(app);
    keyquill::startupMark("translations");
    // Closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
    keyquill::MainWindow window;
    std::unique_ptr<keyquill::ShowRequests> requests;
    if (first)
        requests = std::make_unique<keyquill::ShowRequests>(instance.dataFolder(),
                                                            [&window] { window.bringToFront(); });
    // A request to end from outside (logout, `kill`, Ctrl+C in a terminal) ends the program the
    // orderly way, without the questions a closed window may ask: what is being typed is stored
    // and every queued save is written before the process ends.
    keyquill::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &keyquill::QuitSignals::quitRequested, &app, [&window] {
        window.rememberPlacement();
        QCoreApplication::exit(0);
    });
    window.show();
    return QApplication::exec();
}
