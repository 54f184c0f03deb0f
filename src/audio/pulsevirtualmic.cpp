/*
 * Builds and takes down the chain of server modules that makes the virtual microphone: a null
 * sink, a source remapped from its monitor, and a loopback that brings the real microphone in.
 * reconcile() compares what is wanted with what exists and starts at most one request; the reply's
 * callback clears busy and calls it again, until nothing is left to do. Modules of an earlier run
 * are removed before the first one is loaded. A refusal sets micFailed, which turns the same steps
 * towards taking everything down.
 */
#include "pulsecontrolimpl.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// The modules behind the virtual microphone: loaded, unloaded, and those left
// by an earlier run found and removed.

using namespace pulsedetail;

void PulseControl::Impl::report(MicState state, const QString &problem)
{
    // A repeated state is dropped, so reconcile() may report on every pass; one that carries a
    // problem text always goes through.
    if (state == reported && problem.isEmpty())
        return;
    reported = state;
    // Everything is captured by value, so the posted call does not read this object.
    post([o = owner, state, problem] { o->onMicState(state, problem); });
}

void PulseControl::Impl::reconcile()
{
    // With a request under way this does nothing; the callback that ends it calls again and sees
    // whatever was changed meanwhile.
    if (!ready || busy)
        return;
    if (!cleanedUp) {
        removeLeftovers();
        return;
    }
    const bool want = wantMic && !micFailed;
    if (want) {
        // Empty when the chosen microphone is not on the server. The loopback is then unloaded and
        // not loaded again, while the sink, the remapped source and the stream stay.
        const QString mic = sourceNames.contains(micSource) ? micSource : QString();
        if (sinkModule == none) {
            // The board's own playback device, at the output's rate so
            // that nothing resamples on the way.
            load("module-null-sink",
                 QStringLiteral("sink_name=%1 rate=%2 channels=2 "
                                "sink_properties=\"device.description='%3' "
                                "device.class=abstract\"")
                     .arg(PulseControl::boardSinkName())
                     .arg(rate)
                     .arg(sinkDescription),
                 &sinkModule);
        } else if (remapModule == none) {
            // Its master is the monitor of the board's sink, so the sink has to exist first.
            load("module-remap-source",
                 QStringLiteral("source_name=%1 master=%2.monitor "
                                "source_properties=\"device.description='%3'\"")
                     .arg(PulseControl::virtualMicName(), PulseControl::boardSinkName(),
                          micDescription),
                 &remapModule);
        } else if (loopModule != none && loopSource != mic) {
            // Changing from one microphone to another takes two passes: this one unloads the old
            // loopback, the next loads one for the new source.
            unload(&loopModule);
        } else if (loopModule == none && !mic.isEmpty()) {
            // Noted before the request goes out: if the choice changes while the module loads, the
            // next pass sees the difference and replaces it.
            loopSource = mic;
            load("module-loopback",
                 QStringLiteral("source=%1 sink=%2 latency_msec=%3 source_dont_move=true "
                                "sink_dont_move=true "
                                "sink_input_properties=media.name=vornelle_call_loopback")
                     .arg(mic, PulseControl::boardSinkName())
                     .arg(loopbackLatencyMs),
                 &loopModule);
        } else if (!stream) {
            openStream();
        } else if (pulse().pa_stream_get_state(stream) == PA_STREAM_READY) {
            report(MicState::On);
        }
        return;
    }
    // Taken down in the reverse of the order it was built, one module a pass, since the later ones
    // refer to the sink.
    if (stream) {
        closeStream();
    }
    if (loopModule != none)
        unload(&loopModule);
    else if (remapModule != none)
        unload(&remapModule);
    else if (sinkModule != none)
        unload(&sinkModule);
    else if (!micFailed)
        report(MicState::Off);
}

void PulseControl::Impl::load(const char *module, const QString &args, quint32 *slot)
{
    busy = true;
    report(MicState::Starting);
    // Owned by the pending request: loaded() frees it. The slot points to a member that must still
    // exist when the reply comes.
    auto *request = new Request{this, slot};
    pa_operation *op = pulse().pa_context_load_module(
        context, module, args.toUtf8().constData(), &Impl::loaded, request);
    if (op) {
        pulse().pa_operation_unref(op);
    } else {
        // Without an operation no callback will come to free the request. busy is cleared before
        // fail(), whose reconcile() would otherwise return at once.
        delete request;
        busy = false;
        fail(error());
    }
}

void PulseControl::Impl::loaded(pa_context *, uint32_t index, void *userdata)
{
    std::unique_ptr<Request> request(static_cast<Request *>(userdata));
    Impl *d = request->d;
    d->busy = false;
    if (index == PA_INVALID_INDEX) {
        d->fail(d->error());
        return;
    }
    *request->slot = index;
    d->reconcile();
}

void PulseControl::Impl::unload(quint32 *slot)
{
    // The slot is emptied before the server answers, so the module counts as gone whatever the
    // reply; unloaded() ignores the success flag for that reason.
    const quint32 index = std::exchange(*slot, none);
    busy = true;
    pa_operation *op = pulse().pa_context_unload_module(context, index, &Impl::unloaded, this);
    if (op)
        pulse().pa_operation_unref(op);
    else
        busy = false;
}

void PulseControl::Impl::unloaded(pa_context *, int, void *self)
{
    auto *d = static_cast<Impl *>(self);
    d->busy = false;
    d->reconcile();
}

void PulseControl::Impl::fail(const QString &why)
{
    // Set before reconcile(), which then no longer wants the microphone and unloads what had been
    // loaded.
    micFailed = true;
    report(MicState::Unavailable, why.isEmpty() ? QStringLiteral("refused") : why);
    reconcile();
}

void PulseControl::Impl::removeLeftovers()
{
    // Stays set until leftoversDone(), through the listing and all the unloading, so that no new
    // module is loaded and then mistaken for an old one.
    busy = true;
    leftovers.clear();
    pa_operation *op =
        pulse().pa_context_get_module_info_list(context, &Impl::moduleInfo, this);
    if (op)
        pulse().pa_operation_unref(op);
    else
        busy = false;
}

void PulseControl::Impl::moduleInfo(pa_context *c, const pa_module_info *info, int eol, void *self)
{
    auto *d = static_cast<Impl *>(self);
    // Called once for each module with eol 0, then a last time with another value and no module,
    // where the unloading starts.
    if (eol == 0) {
        if (text(info->argument).contains(QLatin1String(modulePrefix)))
            d->leftovers.push_back(info->index);
        return;
    }
    d->leftoversPending = int(d->leftovers.size());
    if (d->leftovers.empty()) {
        d->leftoversDone();
        return;
    }
    qCInfo(lcAudioServer, "removing %d audio-server modules left by an earlier run",
           d->leftoversPending);
    // The count starts at the full number and drops for each request that could not be sent: with
    // three found and one unsent it is 2 after the loop, and the two replies bring it to 0.
    // Replies arrive from the main loop, not within this loop.
    for (const quint32 index : d->leftovers) {
        pa_operation *op = pulse().pa_context_unload_module(c, index, &Impl::leftoverGone, d);
        if (op)
            pulse().pa_operation_unref(op);
        else
            --d->leftoversPending;
    }
    // Reached only when no request could be sent, as then no reply will come to finish the
    // cleanup.
    if (d->leftoversPending == 0)
        d->leftoversDone();
}

void PulseControl::Impl::leftoverGone(pa_context *, int, void *self)
{
    auto *d = static_cast<Impl *>(self);
    if (--d->leftoversPending == 0)
        d->leftoversDone();
}

void PulseControl::Impl::leftoversDone()
{
    busy = false;
    cleanedUp = true;
    reconcile();
}
