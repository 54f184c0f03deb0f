#include "pulsecontrolimpl.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// The stream that carries the board's sound into the board's own device, fed
// from the call tap.

using namespace pulsedetail;

void PulseControl::Impl::openStream()
{
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(rate), 2};
    stream = pulse().pa_stream_new(context, "Vornelle 通话", &spec, nullptr);
    if (!stream) {
        fail(error());
        return;
    }
    // 5.33 ms at 48 kHz when the output has not said yet.
    const size_t period =
        tap->periodFrames() > 0 ? size_t(tap->periodFrames()) : size_t(rate) * 16 / 3000;
    callLead = CallLead(period, rate);
    const size_t frame = pulse().pa_frame_size(&spec);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(frame * callLead.tlength());
    attr.prebuf = uint32_t(frame * callLead.lead());
    // Told of each quarter period the server takes: the queue's level
    // stays known closely enough to trim a backlog.
    attr.minreq = uint32_t(frame * std::max<size_t>(period / 4, 1));
    attr.fragsize = uint32_t(-1);
    corked = false;
    pulse().pa_stream_set_state_callback(stream, &Impl::streamState, this);
    pulse().pa_stream_set_write_callback(stream, &Impl::streamWritable, this);
    busy = true;
    if (pulse().pa_stream_connect_playback(
            stream, PulseControl::boardSinkName().toUtf8().constData(), &attr,
            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE), nullptr,
            nullptr) < 0) {
        busy = false;
        const QString why = error();
        closeStream();
        fail(why);
    }
}

void PulseControl::Impl::closeStream()
{
    tap->setOn(false);
    pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
    pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
    pulse().pa_stream_disconnect(stream);
    pulse().pa_stream_unref(stream);
    stream = nullptr;
}

void PulseControl::Impl::streamState(pa_stream *s, void *self)
{
    auto *d = static_cast<Impl *>(self);
    switch (pulse().pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        if (const pa_buffer_attr *granted = pulse().pa_stream_get_buffer_attr(s))
            d->callLead.setGranted(granted->tlength / 8);
        d->busy = false;
        d->tap->clearWake();
        d->tap->dropAllBut(0);
        d->tap->setOn(true);
        d->reconcile();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        if (d->stream == s) {
            d->busy = false;
            d->closeStream();
            // Its device went (our sink unloaded): made again if wanted.
            d->reconcile();
        }
        break;
    default:
        break;
    }
}

void PulseControl::Impl::streamWritable(pa_stream *, size_t, void *self)
{
    static_cast<Impl *>(self)->feed();
}

void PulseControl::Impl::tapReadable(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t,
                        void *self)
{
    auto *d = static_cast<Impl *>(self);
    d->tap->clearWake();
    d->feed();
}

void PulseControl::Impl::feed()
{
    if (!stream || pulse().pa_stream_get_state(stream) != PA_STREAM_READY) {
        tap->dropAllBut(0);
        return;
    }
    // While the output rests, so does the call's stream: the server asks
    // for nothing (the microphone still reaches the call through the
    // server's own loopback). It asks again as the output wakes.
    if (tap->isResting() != corked) {
        corked = tap->isResting();
        if (pa_operation *op = pulse().pa_stream_cork(stream, corked ? 1 : 0, nullptr, nullptr))
            pulse().pa_operation_unref(op);
    }
    if (corked)
        return;
    tap->dropOldest(
        callLead.toDrop(pulse().pa_stream_writable_size(stream) / 8, tap->readableFrames()));
    size_t frames =
        std::min(tap->readableFrames(), pulse().pa_stream_writable_size(stream) / 8);
    size_t written = 0;
    while (frames > 0) {
        void *data = nullptr;
        size_t bytes = frames * 8;
        if (pulse().pa_stream_begin_write(stream, &data, &bytes) < 0 || !data || bytes < 8)
            break;
        const size_t got = tap->read(static_cast<float *>(data), std::min(frames, bytes / 8));
        if (got == 0) {
            pulse().pa_stream_cancel_write(stream);
            break;
        }
        pulse().pa_stream_write(stream, data, got * 8, nullptr, 0, PA_SEEK_RELATIVE);
        frames -= std::min(frames, got);
        written += got;
    }
    callLead.wrote(written, pulse().pa_stream_writable_size(stream) / 8, tap->readableFrames());
}
