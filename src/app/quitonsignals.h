#pragma once

#include <QObject>

#include <initializer_list>
#include <memory>

class QSocketNotifier;

// Turns the signals a desktop sends to end a program (SIGTERM at logout or
// from a task manager, SIGINT from a terminal, SIGHUP when the terminal goes)
// into a normal quit of the event loop, so that everything the board owns is
// torn down as on closing the window: above all the devices it made at the
// audio server, which would otherwise outlive it. The handler only writes a
// byte to a pipe; the quit happens on the window's thread. A second signal
// while quitting ends the program at once.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    void onSignal();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
