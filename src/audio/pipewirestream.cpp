/*
 * Connects a stereo float stream to PipeWire and fills its buffers from the render callback given
 * to open(). open() runs on the caller's thread: it builds the loop and the stream, starts the
 * loop's thread, then polls m_state until onStateChanged() reports a usable state or a loss. After
 * that onProcess() runs on the data thread, and setActive() takes the loop lock to start or rest
 * it. Each failed open() drops its unique_ptr, so the destructor also has to cope with a
 * half-built object.
 */
#include "pipewirestream.h"

#include "pipewirefunctions.h"

#include <spa/param/audio/format-utils.h>

#include <QByteArray>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Dereferences without a check: open() returns early when the library is missing, so no
// PipeWireStream exists without a table.
const PipeWireFunctions &pw()
{
    return *pipeWireFunctions();
}

// One 4-byte float each for left and right, interleaved: 8 bytes.
constexpr int bytesPerFrame = int(sizeof(float)) * 2;

} // namespace

std::unique_ptr<PipeWireStream> PipeWireStream::open(int rate, int periodFrames, Render render,
                                                     void *userdata, QString *problem)
{
    if (!pipeWireFunctions(problem))
        return nullptr;
    std::unique_ptr<PipeWireStream> self(new PipeWireStream);
    self->m_render = render;
    self->m_userdata = userdata;
    self->m_loop = pw().pw_thread_loop_new("vornelle-pipewire", nullptr);
    if (!self->m_loop) {
        *problem = QStringLiteral("cannot make a PipeWire loop");
        return nullptr;
    }

    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = [](void *data, pw_stream_state, pw_stream_state state, const char *) {
            onStateChanged(data, 0, int(state), nullptr);
        };
        e.process = [](void *data) { onProcess(data); };
        return e;
    }();

    // A fraction of a second, as PipeWire expects it: 256 frames at 48000 Hz gives "256/48000",
    // about 5.3 ms.
    const QByteArray latency = QByteArray::number(periodFrames) + '/' + QByteArray::number(rate);
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    // The names the audio server's lists show, and by which the server
    // control finds the stream to move it (as it finds SDL's).
    pw_properties *props = pw().pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Game",
        PW_KEY_APP_NAME, "Vornelle", PW_KEY_APP_ID, "vornelle", PW_KEY_MEDIA_NAME, "Vornelle",
        PW_KEY_NODE_NAME, "Vornelle", PW_KEY_APP_PROCESS_ID, pid.constData(), PW_KEY_NODE_LATENCY,
        latency.constData(), nullptr);

    pw().pw_thread_loop_lock(self->m_loop);
    // The stream takes ownership of props, so they are not freed here.
    self->m_stream = pw().pw_stream_new_simple(pw().pw_thread_loop_get_loop(self->m_loop),
                                               "Vornelle", props, &events, self.get());
    bool connected = false;
    if (self->m_stream) {
        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = uint32_t(rate);
        info.channels = 2;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        connected = pw().pw_stream_connect(
                        self->m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                        // Inactive until the output is ready for its callback.
                        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                        PW_STREAM_FLAG_RT_PROCESS | PW_STREAM_FLAG_INACTIVE),
                        params, 1) == 0;
    }
    pw().pw_thread_loop_unlock(self->m_loop);
    if (!self->m_stream || !connected || pw().pw_thread_loop_start(self->m_loop) < 0) {
        *problem = QStringLiteral("PipeWire refused the stream");
        return nullptr;
    }
    // Until the stream is linked to a device and has its format, or is
    // refused: a server that does not answer costs at most two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // An inactive stream settles in PAUSED, so that already counts as open. m_state starts at 0,
    // which is also UNCONNECTED; the failure test is therefore isLost(), set only by a reported
    // state change, and not the number itself.
    while (std::chrono::steady_clock::now() < deadline) {
        const int state = self->m_state.load(std::memory_order_acquire);
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
            return self;
        if (self->isLost())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    *problem = self->isLost() ? QStringLiteral("PipeWire refused the stream")
                              : QStringLiteral("PipeWire did not start the stream");
    return nullptr;
}

PipeWireStream::~PipeWireStream()
{
    if (!m_loop)
        return;
    // Stopped first: no callback runs once the stream goes.
    pw().pw_thread_loop_stop(m_loop);
    if (m_stream)
        pw().pw_stream_destroy(m_stream);
    // The loop goes last, since the stream was made on it.
    pw().pw_thread_loop_destroy(m_loop);
}

// m_active starts false to match the INACTIVE flag in open(), so a first setActive(false) does
// nothing. The lock is needed because this is called from outside the loop's thread.
void PipeWireStream::setActive(bool active)
{
    if (active == m_active || !m_stream)
        return;
    m_active = active;
    pw().pw_thread_loop_lock(m_loop);
    pw().pw_stream_set_active(m_stream, active);
    pw().pw_thread_loop_unlock(m_loop);
}

void PipeWireStream::onStateChanged(void *data, int, int state, const char *)
{
    auto *self = static_cast<PipeWireStream *>(data);
    self->m_state.store(state, std::memory_order_release);
    // A loss is final for this object: markLost() is never undone, and sound returns only through
    // a new stream.
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        self->markLost();
}

void PipeWireStream::onProcess(void *data)
{
    auto *self = static_cast<PipeWireStream *>(data);
    pw_buffer *buffer = pw().pw_stream_dequeue_buffer(self->m_stream);
    if (!buffer)
        return;
    spa_data &out = buffer->buffer->datas[0];
    if (!out.data) {
        // A dequeued buffer must go back even when nothing can be written to it, or the stream
        // would have one fewer to hand out.
        pw().pw_stream_queue_buffer(self->m_stream, buffer);
        return;
    }
    // Room for 8192 bytes is 1024 frames; a request for 256 renders 256 frames, or 2048 bytes. A
    // request of 0 means no suggestion, and the whole buffer is filled.
    uint32_t frames = out.maxsize / bytesPerFrame;
    if (buffer->requested > 0 && buffer->requested < frames)
        frames = uint32_t(buffer->requested);
    self->m_render(self->m_userdata, static_cast<unsigned char *>(out.data),
                   int(frames) * bytesPerFrame);
    // The chunk tells the reader which part of the buffer holds sound; it is filled in before
    // queueing, which gives the buffer away.
    out.chunk->offset = 0;
    out.chunk->stride = bytesPerFrame;
    out.chunk->size = frames * bytesPerFrame;
    pw().pw_stream_queue_buffer(self->m_stream, buffer);
}
