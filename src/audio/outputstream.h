#pragma once

#include <QString>

#include <atomic>

// A stream of the output straight into the desktop's audio server, through
// the server's own API (PipeWireStream, PulseStream). Its callback runs on the
// API's own thread and only hands the server's buffer to a Render (the
// output's mixer, which neither allocates nor locks nor waits). It opens
// resting; made inactive again, it asks for nothing and the server's device
// can sleep, while it stays connected, so that waking it pays no open.
class OutputStream
{
public:
    using Render = void (*)(void *userdata, unsigned char *stream, int bytes);

    virtual ~OutputStream() = default;
    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    // Any thread: whether the stream broke (the server went away).
    bool isLost() const { return m_lost.load(std::memory_order_acquire); }
    // Main thread: asking for samples, or resting.
    virtual void setActive(bool active) = 0;
    // How the output names its way to the server ("pipewire", "pulse").
    virtual QString driverName() const = 0;

protected:
    OutputStream() = default;
    void markLost() { m_lost.store(true, std::memory_order_release); }

private:
    std::atomic<bool> m_lost{false};
};
