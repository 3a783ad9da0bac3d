#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QSocketNotifier;

namespace keyquill {

// One running copy of the program per data folder. Two copies would each keep their own
// collections in memory and rewrite whole files, so each would undo the other's saves. The first
// copy holds a lock file in the folder ("keyquill.lock") for as long as it runs; a later start
// on the same folder finds it taken, asks the holder over a local socket to show its window, and
// ends instead of opening a second writer.
//
// The lock is taken before anything reads the folder (before the application object exists).
// A lock whose process is gone (killed, crashed, the machine restarted) is taken over at once:
// the lock file names its process, and its age never counts.
class SingleInstance final {
public:
    enum class Start {
        first,      // this process holds the folder's lock
        handedOver, // another copy holds it and answered that its window is shown
        unanswered, // another copy holds it and did not answer in time
        unlocked,   // no lock could be made (no folder, no permission): run without one
    };

    explicit SingleInstance(QString dataFolder);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // "<GenericDataLocation>/KeyQuill", where the store keeps its files; empty when the system
    // reports no such location.
    static QString defaultDataFolder();
    // The local socket's name for `dataFolder`: the same for every path to one folder, and
    // different for every user. In the user's runtime folder (XDG_RUNTIME_DIR) when there is
    // one, else in the temporary folder with the user id in the name.
    static QString serverName(const QString& dataFolder);
    // The socket file of a server name: an absolute name itself, any other in the temporary
    // folder (QDir::tempPath()). Earlier versions, which used Qt's local sockets, put theirs at
    // the same path, so a running copy of one answers a later start of the other.
    static QString socketPath(const QString& serverName);

    // Creates the folder when needed and takes its lock. While another copy holds it, that copy
    // is asked to show itself; when it is not listening yet (it is starting) or the lock frees
    // up, the attempt repeats until `answerTime` has passed.
    Start start(std::chrono::milliseconds answerTime = std::chrono::seconds(5));

    const QString& dataFolder() const { return folder_; }
    // Who holds the lock ("process 1234 on host"), or why there is none; for the message of a
    // start that is not `first`.
    QString holder() const;

private:
    QString folder_;
    QLockFile lock_;
};

// The first copy's side of the socket: while it exists, a later start's request to show
// ("show\n") calls `onShow` and is answered ("shown\n"); any other line, or none within two
// seconds, ends the connection unanswered. Make it once the application object exists and
// after start() answered `first`, on a thread with an event loop. A socket file left by a killed
// copy is replaced; the new one is open to this user only (mode 0600), and is removed when the
// object goes. A socket path longer than the system's limit (about 100 bytes) is not listened
// on: later starts get no answer.
class ShowRequests final : public QObject {
public:
    ShowRequests(const QString& dataFolder, std::function<void()> onShow,
                 QObject* parent = nullptr);
    ~ShowRequests() override;

    // Whether the socket could be opened; without it later starts get no answer.
    bool isListening() const { return listener_ >= 0; }

private:
    // Opens the socket at `path`; the reason when it cannot.
    QString listen(const QByteArray& path);
    void acceptCallers();

    std::function<void()> onShow_;
    QByteArray path_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace keyquill
