/*
 * The constructor makes the socket pair and its notifier before it installs a handler, so even an
 * early signal has somewhere to write its byte. The byte waits in the socket until the event loop
 * runs readSignal, which emits outside signal context. pipeEnds is file-wide because a handler
 * receives nothing but the signal number.
 */
#include "quit_signals.h"

#include "base/debug_log.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace keyquill {

namespace {

constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

// The socket pair's ends: the handler writes to [0], the notifier reads [1].
int pipeEnds[2] = {-1, -1};

void restoreDefaults() {
    for (const int signal : quitSignals)
        std::signal(signal, SIG_DFL);
}

extern "C" void onQuitSignal(int signal) {
    // write may change errno while the interrupted code is still about to read its own value.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &number, 1);
    // A second signal ends the process at once.
    restoreDefaults();
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        debugLog(QStringLiteral("无法接收结束信号：") +
                 QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : quitSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    // The handlers go before the ends are closed, so a late signal does not write to a closed or
    // reused descriptor.
    restoreDefaults();
    if (notifier_) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
    }
}

void QuitSignals::readSignal() {
    unsigned char number = 0;
    // The socket is non-blocking, so read returns -1 once it is drained and the loop ends instead
    // of stalling the event loop.
    while (::read(pipeEnds[1], &number, 1) == 1)
        Q_EMIT quitRequested(number);
}

} // namespace keyquill
