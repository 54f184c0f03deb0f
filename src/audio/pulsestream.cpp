/*
 * Plays the output through a PulseAudio server, with libpulse running its own thread. open()
 * builds the loop and context, then waits while the callbacks carry the connection forward: the
 * context becoming ready creates the stream, and the stream's state sets m_ready, the atomic
 * through which the waiting thread learns the result. From then on the server asks for sound
 * through onWritable(), which has the render function fill the server's buffer. Code outside the
 * callbacks takes the loop's lock to touch the context or stream while that thread runs.
 */
#include "pulsestream.h"

#include "pulsefunctions.h"

#include <chrono>
#include <thread>

namespace {

// Dereferenced without a check: open() has obtained the functions before anything here calls this.
const PulseFunctions &pa()
{
    return *pulseFunctions();
}

// Two float channels, 8 bytes; it has to agree with the sample spec given to the stream in
// onContextState().
constexpr int bytesPerFrame = int(sizeof(float)) * 2;

} // namespace

std::unique_ptr<PulseStream> PulseStream::open(int rate, int periodFrames, Render render,
                                               void *userdata, QString *problem)
{
    if (!pulseFunctions(problem))
        return nullptr;
    // Held by the unique_ptr from here on, so each early return below runs the destructor, which
    // copes with a loop, context or stream that was not made.
    std::unique_ptr<PulseStream> self(new PulseStream);
    self->m_render = render;
    self->m_userdata = userdata;
    self->m_periodBytes = periodFrames * bytesPerFrame;
    self->m_rate = rate;
    self->m_loop = pa().pa_threaded_mainloop_new();
    if (!self->m_loop) {
        *problem = QStringLiteral("no audio server API");
        return nullptr;
    }
    pa().pa_threaded_mainloop_set_name(self->m_loop, "vornelle-output");
    pa_proplist *props = pa().pa_proplist_new();
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vornelle");
    pa().pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "vornelle");
    pa().pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    self->m_context = pa().pa_context_new_with_proplist(
        pa().pa_threaded_mainloop_get_api(self->m_loop), "Vornelle", props);
    pa().pa_proplist_free(props);
    if (!self->m_context) {
        *problem = QStringLiteral("no audio server API");
        return nullptr;
    }
    // Set before connecting, so that no state change is missed.
    pa().pa_context_set_state_callback(self->m_context, &PulseStream::onContextState, self.get());
    // Connecting comes before the loop's start, while no other thread can touch the context, so
    // neither needs the lock. A null server name means the default one, and without autospawn a
    // missing server is an error instead of being started.
    if (pa().pa_context_connect(self->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa().pa_threaded_mainloop_start(self->m_loop) < 0) {
        *problem = QString::fromUtf8(pa().pa_strerror(pa().pa_context_errno(self->m_context)));
        return nullptr;
    }
    // Until the stream is ready or refused: a server that does not answer
    // costs at most two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (self->m_ready.load(std::memory_order_acquire) == 0 && !self->isLost() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The acquire pairs with the release in onStreamState(): seeing 1 also makes m_stream, written
    // on the loop's thread, visible here. On a timeout the value is still 0.
    if (self->m_ready.load(std::memory_order_acquire) == 1)
        return self;
    {
        // The loop's thread is running by now, so the error is read under the lock. It is released
        // before returning, because the destructor stops the loop, which must not be done with the
        // lock held.
        pa().pa_threaded_mainloop_lock(self->m_loop);
        const int error = pa().pa_context_errno(self->m_context);
        pa().pa_threaded_mainloop_unlock(self->m_loop);
        *problem = error != 0 ? QString::fromUtf8(pa().pa_strerror(error))
                              : QStringLiteral("the audio server did not start the stream");
    }
    return nullptr;
}

PulseStream::~PulseStream()
{
    if (!m_loop)
        return;
    // Stopped first: no callback runs once the stream goes.
    pa().pa_threaded_mainloop_stop(m_loop);
    // The callbacks are cleared before disconnecting, since that can change the state and would
    // call into an object being destroyed. The stream goes before the context it belongs to, and
    // the loop last.
    if (m_stream) {
        pa().pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa().pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa().pa_stream_disconnect(m_stream);
        pa().pa_stream_unref(m_stream);
    }
    if (m_context) {
        pa().pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa().pa_context_disconnect(m_context);
        pa().pa_context_unref(m_context);
    }
    pa().pa_threaded_mainloop_free(m_loop);
}

void PulseStream::setActive(bool active)
{
    // The stream is connected corked and m_active starts false, so the two agree from the start
    // and the first setActive(true) does uncork it.
    if (active == m_active || !m_stream)
        return;
    m_active = active;
    pa().pa_threaded_mainloop_lock(m_loop);
    // What was queued before the rest is old silence: dropped, so that the
    // sound that wakes the stream is the first thing the server plays.
    if (active) {
        if (pa_operation *op = pa().pa_stream_flush(m_stream, nullptr, nullptr))
            pa().pa_operation_unref(op);
    }
    // Nobody waits for the server to carry this out; the unref only gives up our reference to the
    // operation. Flush and cork are sent in this order on one connection.
    if (pa_operation *op = pa().pa_stream_cork(m_stream, active ? 0 : 1, nullptr, nullptr))
        pa().pa_operation_unref(op);
    pa().pa_threaded_mainloop_unlock(m_loop);
}

// Runs on the loop's thread, which holds the lock during callbacks, so the stream is made here
// without taking it.
void PulseStream::onContextState(pa_context *context, void *data)
{
    auto *self = static_cast<PulseStream *>(data);
    switch (pa().pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        // At the rate the output mixes at; the server converts if its
        // device differs, as it does for SDL's stream. The name is the one
        // the server control finds our stream by.
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(self->m_rate), 2};
        self->m_stream = pa().pa_stream_new(context, "Vornelle", &spec, nullptr);
        if (!self->m_stream) {
            self->m_ready.store(-1, std::memory_order_release);
            break;
        }
        // The server holds a period and a half and asks for half a period
        // at a time: the callback has half a period of slack.
        pa_buffer_attr attr{};
        // The value -1 leaves a field to the server. For a period of 480 frames, m_periodBytes is
        // 3840, so tlength is 5760 bytes (720 frames) and minreq 1920 (240 frames).
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(3 * self->m_periodBytes / 2);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(self->m_periodBytes / 2);
        attr.fragsize = uint32_t(-1);
        pa().pa_stream_set_state_callback(self->m_stream, &PulseStream::onStreamState, self);
        pa().pa_stream_set_write_callback(self->m_stream, &PulseStream::onWritable, self);
        // Success here only means the request was sent; onStreamState() hears whether the server
        // accepts it. Failure is stored at once so that open() does not wait out its two seconds.
        if (pa().pa_stream_connect_playback(
                self->m_stream, nullptr, &attr,
                pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED), nullptr,
                nullptr) < 0)
            self->m_ready.store(-1, std::memory_order_release);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // Ends the wait in open() through isLost(), as m_ready may never have been set.
        self->markLost();
        break;
    default:
        break;
    }
}

void PulseStream::onStreamState(pa_stream *stream, void *data)
{
    auto *self = static_cast<PulseStream *>(data);
    switch (pa().pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        self->m_ready.store(1, std::memory_order_release);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // Before the stream was ready this makes open() fail; afterwards open() is long done, and
        // markLost() is what tells of the loss.
        self->m_ready.store(-1, std::memory_order_release);
        self->markLost();
        break;
    default:
        break;
    }
}

void PulseStream::onWritable(pa_stream *stream, size_t bytes, void *data)
{
    auto *self = static_cast<PulseStream *>(data);
    // The server may lend less room than was asked for, so this goes round until less than one
    // frame is left.
    while (bytes >= size_t(bytesPerFrame)) {
        void *buffer = nullptr;
        size_t chunk = bytes;
        if (pa().pa_stream_begin_write(stream, &buffer, &chunk) < 0 || !buffer)
            return;
        // Only whole frames are rendered: a chunk of 4100 bytes becomes 4096. A chunk under 8
        // bytes becomes 0 and is handed back with a cancel, as a begun write must be ended one way
        // or the other.
        chunk -= chunk % bytesPerFrame;
        if (chunk == 0) {
            pa().pa_stream_cancel_write(stream);
            return;
        }
        self->m_render(self->m_userdata, static_cast<unsigned char *>(buffer), int(chunk));
        // The buffer came from pa_stream_begin_write(), so it is libpulse's own memory and no free
        // callback is given.
        pa().pa_stream_write(stream, buffer, chunk, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= chunk;
    }
}
