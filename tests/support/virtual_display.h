#pragma once
// A private virtual X display for end-to-end tests. Xvfb picks a free display number itself
// (-displayfd) and reports it once it accepts connections, so a test never lands on a display
// that someone else holds: a stale lock file, another test, or a server whose socket lives in
// another /tmp.
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace keyquill::test {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { stop(); }

    // Starts Xvfb with one screen of `screen` ("1440x900x24") and `extra` arguments. Returns the
    // display's name (":N") once the server accepts connections, or an empty string when it did
    // not come up within `timeoutMs`.
    QString start(const QString& screen, const QStringList& extra = {}, int timeoutMs = 15000) {
        stop();
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        xvfb_.start(QStringLiteral("Xvfb"),
                    QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                // Without it the server resets whenever its last client
                                // leaves (a probe such as xdotool), and a program that
                                // connects during the reset is refused.
                                QStringLiteral("-noreset")} +
                        extra);
        if (!xvfb_.waitForStarted(timeoutMs))
            return {};
        QByteArray out;
        QDeadlineTimer deadline(timeoutMs);
        while (!out.contains('\n') && !deadline.hasExpired() &&
               xvfb_.state() == QProcess::Running) {
            xvfb_.waitForReadyRead(100);
            out += xvfb_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!out.contains('\n') || !ok) {
            stop();
            return {};
        }
        name_ = QStringLiteral(":%1").arg(number);
        return name_;
    }

    QString name() const { return name_; }
    bool isRunning() const { return xvfb_.state() == QProcess::Running; }
    // The server's process, for figures read from /proc.
    qint64 pid() const { return xvfb_.processId(); }

    void stop() {
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            if (!xvfb_.waitForFinished(3000))
                xvfb_.kill();
            xvfb_.waitForFinished(3000);
        }
        name_.clear();
    }

private:
    QProcess xvfb_;
    QString name_;
};

} // namespace keyquill::test
