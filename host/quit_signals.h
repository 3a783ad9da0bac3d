#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace keyquill {

// Turns the signals that ask a program to end (SIGTERM from a session's logout or `kill`,
// SIGINT from a terminal, SIGHUP when the terminal goes away) into `quitRequested` on the
// thread that made the object, so the program ends the orderly way: unsaved text stored, the
// write queue drained, the window's place kept. Without it the default action ends the process
// at once and whatever was waiting to be saved is lost.
//
// The handlers only write one byte to a socket pair (nothing else is safe in a signal handler);
// the object reads it through a socket notifier. After the first signal the default actions are
// back, so a second one ends the process at once, as a user pressing Ctrl+C twice expects.
// One object at a time; its destructor restores the default actions.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are in place (false when the socket pair could not be made).
    bool installed() const { return notifier_ != nullptr; }

Q_SIGNALS:
    // `signal` is the signal's number.
    void quitRequested(int signal);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace keyquill
