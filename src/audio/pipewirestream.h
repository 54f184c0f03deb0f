#pragma once

#include <QString>

#include <atomic>
#include <memory>

struct pw_stream;
struct pw_thread_loop;

// The output's stream straight into PipeWire, where PipeWire runs: stereo
// float at the rate asked, with a short quantum (node.latency of one period)
// so that a press is heard as soon as the graph allows. Its process callback
// runs on PipeWire's real-time data thread and only hands the buffer to
// `render` (the output's mixer, which neither allocates nor locks nor waits).
// Paused (setActive(false)), the stream asks for nothing and the graph can go
// idle, while the stream stays connected: activating it again pays no open.
class PipeWireStream
{
public:
    using Render = void (*)(void *userdata, unsigned char *stream, int bytes);

    // nullptr, with the reason in *problem, when PipeWire cannot be reached
    // or refuses the stream.
    [[nodiscard]] static std::unique_ptr<PipeWireStream>
    open(int rate, int periodFrames, Render render, void *userdata, QString *problem);
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream &) = delete;
    PipeWireStream &operator=(const PipeWireStream &) = delete;

    // Any thread: whether the stream broke (PipeWire went away).
    bool isLost() const { return m_lost.load(std::memory_order_acquire); }
    // Main thread: asking for samples, or resting (as it opens).
    void setActive(bool active);

private:
    PipeWireStream() = default;
    static void onProcess(void *self);
    static void onStateChanged(void *self, int old, int state, const char *error);

    pw_thread_loop *m_loop = nullptr;
    pw_stream *m_stream = nullptr;
    Render m_render = nullptr;
    void *m_userdata = nullptr;
    std::atomic<bool> m_lost{false};
    std::atomic<int> m_state{0};
    bool m_active = false;
};
