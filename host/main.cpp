#include "audio_module.h"
#include "base/startup_trace.h"
#include "main_window.h"
#include "shell/root_view.h"
#include "toolkit_translations.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    keyquill::startupMark("main");
    // The content, the user's files and the audio module load while the toolkit starts.
    keyquill::prepareStartup();
    keyquill::preloadAudioModule();
    QApplication app(argc, argv);
    keyquill::startupMark("application");
    QApplication::setApplicationName(QStringLiteral("KeyQuill"));
    keyquill::installToolkitTranslations(app);
    // Closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
    keyquill::MainWindow window;
    window.show();
    return QApplication::exec();
}
