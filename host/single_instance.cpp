#include "single_instance.h"

#include "base/debug_log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace keyquill {

namespace {

// One line each way.
constexpr char showRequest[] = "show\n";
constexpr char shownAnswer[] = "shown\n";

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

// Asks the copy listening on `name` to show its window; true once it answered that it did.
bool askToShow(const QString& name, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return false;
    socket.write(showRequest);
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < 64 &&
           socket.waitForReadyRead(remainingMs(deadline)))
        answer += socket.readAll();
    return answer == shownAnswer;
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder)
    : folder_(std::move(dataFolder))
    , lock_(folder_ + QStringLiteral("/keyquill.lock")) {
    // The program holds the lock for hours: only a lock whose process is gone is stale.
    lock_.setStaleLockTime(0);
}

QString SingleInstance::defaultDataFolder() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return root.isEmpty() ? QString() : root + QStringLiteral("/KeyQuill");
}

QString SingleInstance::serverName(const QString& dataFolder) {
    QString path = QFileInfo(dataFolder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(dataFolder).absolutePath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(path.toUtf8());
#ifdef Q_OS_UNIX
    const QString digest = QString::fromLatin1(hash.result().toHex().left(16));
    // The user's runtime folder is private and emptied at logout, so a socket left by a killed
    // copy does not stay behind; a socket path has room for about 100 bytes.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString inRuntime = runtime + QStringLiteral("/keyquill-") + digest;
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        inRuntime.toUtf8().size() < 100)
        return inRuntime;
    // Else the shared temporary folder, where the user id keeps two users apart.
    return QStringLiteral("keyquill-%1-%2").arg(::getuid()).arg(digest);
#else
    hash.addData(QDir::homePath().toUtf8());
    return QStringLiteral("keyquill-") + QString::fromLatin1(hash.result().toHex().left(16));
#endif
}

SingleInstance::Start SingleInstance::start(std::chrono::milliseconds answerTime) {
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return Start::unlocked;
    const QString name = serverName(folder_);
    const QDeadlineTimer deadline(answerTime);
    for (;;) {
        if (lock_.tryLock(0))
            return Start::first;
        if (lock_.error() != QLockFile::LockFailedError)
            return Start::unlocked;
        if (askToShow(name, deadline))
            return Start::handedOver;
        if (deadline.hasExpired())
            return Start::unanswered;
        QThread::msleep(std::min(100, remainingMs(deadline)));
    }
}

QString SingleInstance::holder() const {
    if (folder_.isEmpty())
        return QStringLiteral("the system reports no data folder");
    if (lock_.isLocked())
        return QStringLiteral("this process");
    qint64 pid = 0;
    QString host, app;
    switch (lock_.error()) {
    case QLockFile::LockFailedError:
        if (lock_.getLockInfo(&pid, &host, &app))
            return QStringLiteral("process %1 (%2) on %3").arg(pid).arg(app, host);
        return QStringLiteral("another process");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create ") + lock_.fileName();
    case QLockFile::UnknownError:
        return QStringLiteral("cannot write ") + lock_.fileName();
    case QLockFile::NoError:
        break;
    }
    return QStringLiteral("cannot create ") + folder_;
}

ShowRequests::ShowRequests(const QString& dataFolder, std::function<void()> onShow, QObject* parent)
    : QObject(parent)
    , server_(new QLocalServer(this))
    , onShow_(std::move(onShow)) {
    const QString name = SingleInstance::serverName(dataFolder);
    // This process holds the folder's lock, so a socket of that name is a killed copy's.
    QLocalServer::removeServer(name);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name))
        debugLog(QStringLiteral("无法接收再次启动的请求：") + server_->errorString());
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A caller that says nothing is not kept for long.
            QTimer::singleShot(2000, socket, &QLocalSocket::abort);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                if (socket->readLine(64) == showRequest) {
                    onShow_();
                    socket->write(shownAnswer);
                }
                socket->disconnectFromServer(); // after what was written has gone out
            });
        }
    });
}

bool ShowRequests::isListening() const {
    return server_->isListening();
}

} // namespace keyquill
