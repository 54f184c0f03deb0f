#pragma once

#include "outputstream.h"

#include <atomic>
#include <memory>

struct pw_stream;
struct pw_thread_loop;

// The output's stream straight into PipeWire, where PipeWire runs: stereo
// float at the rate asked, with a short quantum (node.latency of one period)
// so that a press is heard as soon as the graph allows; its process callback
// runs on PipeWire's real-time data thread. Inactive, the graph can go idle.
class PipeWireStream : public OutputStream
{
public:
    // nullptr, with the reason in *problem, when PipeWire cannot be reached
    // or refuses the stream.
    [[nodiscard]] static std::unique_ptr<PipeWireStream>
    open(int rate, int periodFrames, Render render, void *userdata, QString *problem);
    ~PipeWireStream() override;

    void setActive(bool active) override;
    QString driverName() const override { return QStringLiteral("pipewire"); }

private:
    PipeWireStream() = default;
    static void onProcess(void *self);
    static void onStateChanged(void *self, int old, int state, const char *error);

    pw_thread_loop *m_loop = nullptr;
    pw_stream *m_stream = nullptr;
    Render m_render = nullptr;
    void *m_userdata = nullptr;
    std::atomic<int> m_state{0};
    bool m_active = false;
};
