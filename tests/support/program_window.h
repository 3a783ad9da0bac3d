#pragma once
// The real program in a virtual display, for end-to-end tests: started over a data folder of the
// test's own, its window found with xdotool, and stopped when the test ends.
#include "support/virtual_display.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QTest>

namespace keyquill::test {

// Runs a program to its end and returns its standard output; empty when it does not finish in
// time.
inline QString runTool(const QString& program, const QStringList& args,
                       const QProcessEnvironment& env, int timeoutMs = 20000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class ProgramWindow {
public:
    ProgramWindow() = default;
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;
    ~ProgramWindow() { stop(); }

    // Sends the program's standard error to `path` instead of the test's own (set before start).
    void setErrorFile(const QString& path) { errorFile_ = path; }

    // Starts `program` on the display with its data under `dataHome` and its runtime folder at
    // `runtimeDir`, as a user would (no test switches), and waits up to `timeoutMs` for its
    // window. Returns what went wrong, or an empty string.
    QString start(const VirtualDisplay& xvfb, const QString& program, const QString& dataHome,
                  const QString& runtimeDir, int timeoutMs) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), xvfb.name());
        env_.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env_.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env_.remove(QStringLiteral("KEYQUILL_TEST_HARNESS"));
        app_.setProcessEnvironment(env_);
        if (errorFile_.isEmpty())
            app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            app_.setStandardErrorFile(errorFile_);
        app_.start(program, {});
        if (!app_.waitForStarted())
            return QStringLiteral("the program does not start");
        const bool opened = QTest::qWaitFor(
            [&] {
                window_ = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), QStringLiteral("^KeyQuill$")},
                                  3000)
                              .section(QLatin1Char('\n'), 0, 0);
                return !window_.isEmpty();
            },
            timeoutMs);
        if (!opened)
            return !xvfb.isRunning() ? QStringLiteral("the virtual display went away")
                   : app_.state() != QProcess::Running ? QStringLiteral("KeyQuill exited")
                                                       : QStringLiteral("KeyQuill opens no window");
        return {};
    }

    const QProcessEnvironment& env() const { return env_; }
    const QString& window() const { return window_; }
    qint64 pid() const { return app_.processId(); }

    // Where the window's top left corner is on the screen.
    QPoint origin() const { return geometry().topLeft(); }

    // The window's place and size on the screen, as the window system has it.
    QRect geometry() const {
        QRect rect;
        const QString shell =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window_});
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (line.startsWith(QStringLiteral("X=")))
                rect.moveLeft(value);
            else if (line.startsWith(QStringLiteral("Y=")))
                rect.moveTop(value);
            else if (line.startsWith(QStringLiteral("WIDTH=")))
                rect.setWidth(value);
            else if (line.startsWith(QStringLiteral("HEIGHT=")))
                rect.setHeight(value);
        }
        return rect;
    }

    QString xdotool(const QStringList& args, int timeoutMs = 20000) const {
        return runTool(QStringLiteral("xdotool"), args, env_, timeoutMs);
    }

    // Waits for the program to end by itself (its window closed); false when it is still running
    // after `timeoutMs`.
    bool waitForExit(int timeoutMs) {
        return app_.state() == QProcess::NotRunning || app_.waitForFinished(timeoutMs);
    }
    // Asks the program to end from outside, as a logout or `kill` does (SIGTERM).
    void terminate() { app_.terminate(); }
    int exitCode() const { return app_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return app_.exitStatus(); }

    void stop() {
        if (app_.state() == QProcess::NotRunning)
            return;
        app_.terminate();
        if (!app_.waitForFinished(3000))
            app_.kill();
        app_.waitForFinished(3000);
    }

private:
    QProcessEnvironment env_;
    QProcess app_;
    QString window_;
    QString errorFile_;
};

} // namespace keyquill::test
