/*
 * Carries a signal from its handler to the event loop through a pipe: the handler writes one byte,
 * the notifier wakes on the read end, and the slot empties the pipe and quits.
 */
#include "app/quitonsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
volatile sig_atomic_t s_quitting = 0;

void handle(int signalNumber)
{
    if (s_quitting) {
        // Asked again while quitting: the default action, at once.
        std::signal(signalNumber, SIG_DFL);
        // A signal is blocked while its own handler runs, so this one takes effect as the handler
        // returns.
        std::raise(signalNumber);
        return;
    }
    s_quitting = 1;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
}

} // namespace

QuitOnSignals::QuitOnSignals(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
{
    // The pipe must exist before any handler is installed; without it, the signals keep their
    // earlier disposition.
    if (s_pipe[0] < 0 && ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitOnSignals::onSignal);
    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers)
        sigaction(signalNumber, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() = default;

void QuitOnSignals::onSignal()
{
    char bytes[16];
    // The read end is non-blocking, so an empty pipe ends this loop.
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
}
