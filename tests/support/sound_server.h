#pragma once
// A private PulseAudio server with one null sink, for tests and benchmarks of the key sounds.
// It keeps its sockets and state in a temporary folder, loads no default script (-n), and
// starts with `PULSE_SERVER` of this process pointing at it, so the program under test talks to
// it and to nothing else. Stopping it unsets `PULSE_SERVER` again.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

namespace keyquill::test {

class SoundServer {
public:
    SoundServer() = default;
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    ~SoundServer() { stop(); }

    static bool isInstalled() {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
    }

    // Starts the server and points PULSE_SERVER at it. False when it did not come up within
    // `timeoutMs`; `log()` then says why.
    bool start(int timeoutMs = 20000) {
        stop();
        if (!dir_.isValid())
            return false;
        socket_ = dir_.filePath(QStringLiteral("native"));
        QFile::remove(socket_); // a killed server's socket would look like a listening one
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), dir_.filePath(QStringLiteral("state")));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--system=no"), QStringLiteral("--log-target=stderr"),
                       QStringLiteral("--load=module-null-sink"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 "
                                      "socket=") +
                           socket_});
        if (!server_.waitForStarted(timeoutMs))
            return false;
        // The socket file appears once the server listens.
        QDeadlineTimer deadline(timeoutMs);
        while (!QFileInfo::exists(socket_) && !deadline.hasExpired() &&
               server_.state() == QProcess::Running) {
            server_.waitForReadyRead(50);
            log_ += server_.readAll();
        }
        if (!QFileInfo::exists(socket_)) {
            stop();
            return false;
        }
        qputenv("PULSE_SERVER", address().toUtf8());
        return true;
    }

    // "unix:<socket>", as PULSE_SERVER and pactl --server take it.
    QString address() const { return QStringLiteral("unix:") + socket_; }

    // Runs pactl against this server; its output, or an empty string when it failed.
    QString pactl(const QStringList& arguments) const {
        QString out;
        pactlSucceeds(arguments, &out);
        return out;
    }

    bool pactlSucceeds(const QStringList& arguments, QString* out = nullptr) const {
        QProcess p;
        p.start(QStringLiteral("pactl"),
                QStringList{QStringLiteral("--server=") + address()} + arguments);
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return false;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return true;
    }

    // The names in the server's sample cache.
    QStringList samples() const {
        QStringList names;
        const QString listing =
            pactl({QStringLiteral("list"), QStringLiteral("samples"), QStringLiteral("short")});
        for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts))
            names << line.section(u'\t', 1, 1);
        return names;
    }

    bool isRunning() const { return server_.state() == QProcess::Running; }
    QString log() { return QString::fromUtf8(log_ + server_.readAll()); }

    // Kills the server at once, as a crash would, and leaves PULSE_SERVER pointing at nothing.
    void kill() {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }

    // Stops the server's process without ending it: connections stay open and nothing is
    // answered, as with a server that hangs.
    void freeze() {
        if (server_.state() == QProcess::Running)
            ::kill(pid_t(server_.processId()), SIGSTOP);
    }
    void thaw() {
        if (server_.state() == QProcess::Running)
            ::kill(pid_t(server_.processId()), SIGCONT);
    }

    void stop() {
        thaw();
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
        qunsetenv("PULSE_SERVER");
    }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QString socket_;
    QByteArray log_;
};

} // namespace keyquill::test
