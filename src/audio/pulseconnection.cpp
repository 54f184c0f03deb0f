/*
 * Makes a PulseAudio context, reacts to its state and its events, and clears what belonged to it
 * when it ends. The callbacks run on the mainloop's thread and reach the owner only through
 * post(). On READY the device lists are asked for and the wanted devices are reconciled; on
 * failure the owner is told, and its timer leads back to connect(). What the user wants (wantMic)
 * outlives a connection, while module ids and the stream do not.
 */
#include "pulsecontrolimpl.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// The connection to the server: made, watched, dropped and made again.

using namespace pulsedetail;

// The caller holds the mainloop lock. A context that has failed cannot be reused, so every try
// starts with a fresh one.
void PulseControl::Impl::connect()
{
    dropContext();
    pa_proplist *props = pulse().pa_proplist_new();
    pulse().pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vornelle");
    pulse().pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "vornelle");
    context = pulse().pa_context_new_with_proplist(pulse().pa_threaded_mainloop_get_api(loop),
                                                   "Vornelle", props);
    pulse().pa_proplist_free(props);
    if (!context) {
        post([o = owner] { o->onDisconnected(QStringLiteral("no audio server API")); });
        return;
    }
    // Set before connecting, so that no state change is missed.
    pulse().pa_context_set_state_callback(context, &Impl::stateChanged, this);
    pulse().pa_context_set_subscribe_callback(context, &Impl::serverEvent, this);
    // Never start a server of our own: a desktop without one has
    // chosen plain ALSA.
    if (pulse().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString why = error();
        post([o = owner, why] { o->onDisconnected(why); });
    }
}

void PulseControl::Impl::dropContext()
{
    forgetConnection();
    if (context) {
        // The callbacks are removed first: disconnecting moves the context to TERMINATED, and
        // stateChanged() would report a loss we caused ourselves.
        pulse().pa_context_set_state_callback(context, nullptr, nullptr);
        pulse().pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pulse().pa_context_disconnect(context);
        pulse().pa_context_unref(context);
        context = nullptr;
    }
}

void PulseControl::Impl::forgetConnection()
{
    ready = false;
    busy = false;
    cleanedUp = false;
    // These ids mean nothing to the next connection, where the same number could belong to someone
    // else's module.
    sinkModule = remapModule = loopModule = none;
    loopSource.clear();
    sourceNames.clear();
    pendingLists = 0;
    listAgain = false;
    if (stream) {
        pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
        pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
        pulse().pa_stream_disconnect(stream);
        pulse().pa_stream_unref(stream);
        stream = nullptr;
    }
    tap->setOn(false);
}

void PulseControl::Impl::stateChanged(pa_context *c, void *self)
{
    auto *d = static_cast<Impl *>(self);
    switch (pulse().pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
        d->ready = true;
        pa_operation *op = pulse().pa_context_subscribe(
            c,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                   PA_SUBSCRIPTION_MASK_SERVER |
                                   PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                   PA_SUBSCRIPTION_MASK_MODULE),
            nullptr, nullptr);
        if (op)
            pulse().pa_operation_unref(op);
        d->post([o = d->owner] { o->onConnected(); });
        d->list();
        d->reconcile();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        // Read before forgetConnection(), whose calls on the stream can overwrite the context's
        // last error. The context itself stays until the next connect() drops it.
        const QString why = d->error();
        d->forgetConnection();
        d->post([o = d->owner, why] { o->onDisconnected(why); });
        if (d->wantMic)
            d->report(MicState::Unavailable, why);
        break;
    }
    default:
        break;
    }
}

void PulseControl::Impl::serverEvent(pa_context *, pa_subscription_event_type_t type, uint32_t index,
                        void *self)
{
    auto *d = static_cast<Impl *>(self);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_MODULE) {
        if (kind != PA_SUBSCRIPTION_EVENT_REMOVE)
            return;
        // One of ours went (unloaded by hand, or with its device):
        // made again if still wanted.
        bool ours = false;
        // If loopModule is 31 and module 31 is removed, loopModule becomes none and reconcile()
        // runs. While busy, only the id is cleared.
        for (quint32 *module : {&d->sinkModule, &d->remapModule, &d->loopModule}) {
            if (*module == index) {
                *module = none;
                ours = true;
            }
        }
        if (ours && !d->busy)
            d->reconcile();
        return;
    }
    // Any other event, whatever its index, asks for the lists again.
    d->list();
}
