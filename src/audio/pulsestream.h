#pragma once

#include "outputstream.h"

#include <atomic>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The output's stream straight into a PulseAudio server, buffered as SDL's
// driver buffers it (one period's worth on the server, no more), with the
// one thing SDL's driver does not do: corked while nothing plays. Its write
// callback runs on libpulse's own thread.
class PulseStream : public OutputStream
{
public:
    // nullptr, with the reason in *problem, when no server can be reached
    // or it refuses the stream.
    [[nodiscard]] static std::unique_ptr<PulseStream>
    open(int rate, int periodFrames, Render render, void *userdata, QString *problem);
    ~PulseStream() override;

    void setActive(bool active) override;
    QString driverName() const override { return QStringLiteral("pulse"); }

private:
    PulseStream() = default;
    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWritable(pa_stream *stream, size_t bytes, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Render m_render = nullptr;
    void *m_userdata = nullptr;
    int m_periodBytes = 0;
    int m_rate = 48000;
    std::atomic<int> m_ready{0}; // 1: stream ready, -1: refused
    bool m_active = false;
};
