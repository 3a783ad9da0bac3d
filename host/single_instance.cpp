#include "single_instance.h"

#include "base/debug_log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace keyquill {

namespace {

// One line each way.
constexpr char showRequest[] = "show\n";
constexpr char shownAnswer[] = "shown\n";
// The longest line either side reads.
constexpr qsizetype lineLimit = 64;

int remainingMs(const QDeadlineTimer& deadline) {
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 60000));
}

QString systemError(const char* call) {
    return QString::fromLatin1(call) + QStringLiteral(": ") +
           QString::fromLocal8Bit(strerror(errno));
}

// The address of the socket file at `path`; none when the path does not fit, since a cut one
// would name another file.
std::optional<sockaddr_un> socketAddress(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// A socket descriptor, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A stream socket that never blocks and is not inherited by programs this one starts.
int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Waits until `fd` is ready for `events` (or hung up); false once the deadline passed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Asks the copy listening at `path` to show its window; true once it answered that it did.
bool askToShow(const QByteArray& path, const QDeadlineTimer& deadline) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address)
        return false;
    const Descriptor socket(newSocket());
    if (socket.get() < 0)
        return false;
    // A local connection is made or refused at once: nobody listens (ECONNREFUSED, ENOENT), or
    // the listener's queue is full (EAGAIN), when the caller tries again a little later.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return false;
    const char* request = showRequest;
    size_t unsent = sizeof showRequest - 1;
    while (unsent > 0) {
        const ssize_t sent = ::send(socket.get(), request, unsent, MSG_NOSIGNAL);
        if (sent > 0) {
            request += sent;
            unsent -= size_t(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN && waitFor(socket.get(), POLLOUT, deadline)) {
            continue;
        } else {
            return false;
        }
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < lineLimit) {
        char buffer[lineLimit];
        const ssize_t received = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (received > 0)
            answer.append(buffer, received);
        else if (received < 0 && errno == EINTR)
            continue;
        else if (received < 0 && errno == EAGAIN && waitFor(socket.get(), POLLIN, deadline))
            continue;
        else
            break; // closed, failed or out of time
    }
    return answer == shownAnswer;
}

// One later start's connection: reads its line, answers a request to show, and closes.
class ShowCaller final : public QObject {
public:
    ShowCaller(int fd, const std::function<void()>& onShow, QObject* parent)
        : QObject(parent)
        , socket_(fd)
        , onShow_(onShow)
        , readable_(fd, QSocketNotifier::Read) {
        connect(&readable_, &QSocketNotifier::activated, this, &ShowCaller::read);
        // A caller that says nothing is not kept for long.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }

private:
    void read() {
        for (;;) {
            char buffer[lineLimit];
            const ssize_t received = ::recv(socket_.get(), buffer, sizeof buffer, 0);
            if (received > 0) {
                line_.append(buffer, received);
                if (line_.contains('\n') || line_.size() > lineLimit)
                    break;
                continue;
            }
            if (received < 0 && errno == EINTR)
                continue;
            if (received < 0 && errno == EAGAIN)
                return; // the rest of the line is still on its way
            break;      // closed before a whole line, or failed
        }
        readable_.setEnabled(false);
        const qsizetype end = line_.indexOf('\n');
        if (end >= 0 && end < lineLimit && line_.first(end + 1) == showRequest) {
            onShow_();
            // A few bytes into an empty socket buffer: they go at once, or the caller is gone.
            ::send(socket_.get(), shownAnswer, sizeof shownAnswer - 1, MSG_NOSIGNAL);
        }
        deleteLater();
    }

    Descriptor socket_;
    const std::function<void()>& onShow_;
    QSocketNotifier readable_;
    QByteArray line_;
};

} // namespace

QString SingleInstance::socketPath(const QString& serverName) {
    if (QDir::isAbsolutePath(serverName))
        return serverName;
    return QDir::tempPath() + u'/' + serverName;
}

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
}

SingleInstance::Start SingleInstance::start(std::chrono::milliseconds answerTime) {
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return Start::unlocked;
    const QByteArray path = QFile::encodeName(socketPath(serverName(folder_)));
    const QDeadlineTimer deadline(answerTime);
    for (;;) {
        if (lock_.tryLock(0))
            return Start::first;
        if (lock_.error() != QLockFile::LockFailedError)
            return Start::unlocked;
        if (askToShow(path, deadline))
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
    , onShow_(std::move(onShow)) {
    const QByteArray path =
        QFile::encodeName(SingleInstance::socketPath(SingleInstance::serverName(dataFolder)));
    const QString error = listen(path);
    if (!error.isEmpty()) {
        debugLog(QStringLiteral("无法接收再次启动的请求：") + error);
        return;
    }
    path_ = path;
    notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShowRequests::acceptCallers);
}

ShowRequests::~ShowRequests() {
    if (listener_ < 0)
        return;
    delete notifier_;
    ::close(listener_);
    ::unlink(path_.constData());
}

QString ShowRequests::listen(const QByteArray& path) {
    if (!socketAddress(path))
        return QStringLiteral("the socket path is too long: ") + QFile::decodeName(path);
    // The socket is bound in a new folder only this user can enter, given mode 0600 and then
    // moved to its place: nobody else can reach it at any moment, and the move replaces at once
    // a socket file left by a killed copy (this process holds the data folder's lock, so no
    // running copy listens there).
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray folder = (slash >= 0 ? path.first(slash) : QByteArray(".")) + "/.keyquill-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return systemError("mkdtemp");
    const QByteArray inFolder = folder + "/s";
    const std::optional<sockaddr_un> address = socketAddress(inFolder);
    Descriptor socket(newSocket());
    QString error;
    if (!address)
        error = QStringLiteral("the socket path is too long: ") + QFile::decodeName(inFolder);
    else if (socket.get() < 0)
        error = systemError("socket");
    else if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
             0)
        error = systemError("bind");
    else if (::listen(socket.get(), 16) != 0)
        error = systemError("listen");
    else if (::chmod(inFolder.constData(), S_IRUSR | S_IWUSR) != 0)
        error = systemError("chmod");
    else if (::rename(inFolder.constData(), path.constData()) != 0)
        error = systemError("rename");
    ::unlink(inFolder.constData()); // left only when something failed
    ::rmdir(folder.constData());
    if (error.isEmpty())
        listener_ = socket.release();
    return error;
}

void ShowRequests::acceptCallers() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            new ShowCaller(fd, onShow_, this);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN) {
            // Out of descriptors or memory: the caller stays queued, so the socket is not
            // watched for a moment instead of being woken for it over and over.
            notifier_->setEnabled(false);
            QTimer::singleShot(100, notifier_,
                               [notifier = notifier_] { notifier->setEnabled(true); });
        }
        return;
    }
}

} // namespace keyquill
